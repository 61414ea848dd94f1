/*
 * Tests CVTKScene through its public calls: the name registry and the references it adopts, adding
 * and removing props through the free AddProp and RemoveProp functions, attaching to and detaching
 * from a render window, and depth peeling, which saves and restores the window's alpha bit planes
 * and multisamples. It also covers view objects built from cVtkSimpleObject. Most tests hold
 * vtkWeakPointer handles, so an object's deletion shows as the handle turning null once its last
 * reference goes. Window tests use a small offscreen window, so rendering needs no screen.
 */
#include "Vtk/CVTKScene.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCommand.h>
#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSphereSource.h>
#include <vtkWeakPointer.h>

#include "Vtk/cVtkSimpleObject.h"

namespace
{

bool RendererHasProp(vtkRenderer* renderer, vtkProp* prop)
{
  // IsItemPresent returns the item's 1-based position, or 0 when the item is absent, so any
  // nonzero value means the prop is listed.
  return renderer->GetViewProps()->IsItemPresent(prop) != 0;
}

// The local vtkNew reference to the mapper ends on return, so whatever keeps the mapper alive
// afterwards is the returned object.
std::unique_ptr<cVtkSimpleObject<vtkPolyDataMapper>> MakeSimpleObject(const char* name)
{
  vtkNew<vtkPolyDataMapper> mapper;
  return std::make_unique<cVtkSimpleObject<vtkPolyDataMapper>>(mapper, name);
}

vtkSmartPointer<vtkRenderWindow> MakeOffscreenWindow()
{
  auto window = vtkSmartPointer<vtkRenderWindow>::New();
  // Offscreen rendering lets Render and GetPixelData run without a display, and 64 by 64 keeps
  // each render cheap.
  window->SetOffScreenRendering(1);
  window->SetSize(64, 64);
  return window;
}

TEST(CVTKSceneTest, ConstructorRegistersAndHoldsMainRenderer)
{
  // Declared outside the block so that, after the scene is destroyed, a null handle shows that the
  // renderer was deleted.
  vtkWeakPointer<vtkRenderer> renderer;
  {
    CVTKScene scene;
    renderer = scene.GetRenderer();
    ASSERT_NE(renderer, nullptr);
    const std::string* name = scene.GetObjectName(renderer);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, "Main renderer");
    EXPECT_TRUE(scene.OwnsObject(renderer));
    // A count of 1 means the scene holds the only reference, so releasing it at destruction is
    // what deletes the renderer.
    EXPECT_EQ(renderer->GetReferenceCount(), 1);
    EXPECT_EQ(scene.GetRenderWindow(), nullptr);
    EXPECT_EQ(scene.GetInteractor(), nullptr);
  }
  EXPECT_EQ(renderer, nullptr) << "the scene releases its renderer exactly once";
}

TEST(CVTKSceneTest, RegistryNames)
{
  CVTKScene scene;
  vtkNew<vtkActor> named;
  vtkNew<vtkActor> unnamed;
  vtkNew<vtkActor> unknown;

  scene.SetObjectName(named, "Main view");
  // With no name the object is still registered, under the empty name, which differs from the null
  // returned for an unknown object.
  scene.SetObjectName(unnamed);

  ASSERT_NE(scene.GetObjectName(named), nullptr);
  EXPECT_EQ(*scene.GetObjectName(named), "Main view");
  ASSERT_NE(scene.GetObjectName(unnamed), nullptr) << "registered under the empty name";
  EXPECT_EQ(*scene.GetObjectName(unnamed), "");
  EXPECT_EQ(scene.GetObjectName(unknown), nullptr);

  scene.SetObjectName(named, "Points view");
  EXPECT_EQ(*scene.GetObjectName(named), "Points view") << "a second registration overwrites";
  scene.SetObjectName(named);
  EXPECT_EQ(*scene.GetObjectName(named), "");

  // Naming takes no reference.
  EXPECT_EQ(named->GetReferenceCount(), 1);
  // OwnsObject tells adopted objects from objects that are only named, and naming alone leaves it
  // false.
  EXPECT_FALSE(scene.OwnsObject(named));
}

TEST(CVTKSceneTest, AdoptedObjectsLiveAsLongAsTheScene)
{
  vtkWeakPointer<vtkSphereSource> sphere;
  vtkWeakPointer<vtkActor> named;
  vtkNew<vtkActor> survivor;
  {
    CVTKScene scene;
    {
      vtkNew<vtkSphereSource> created;
      // The count before adopting is the vtkNew's own reference, and two adoptions must add
      // exactly one to it.
      const int before = created->GetReferenceCount();
      scene.AdoptObject(created);
      // The second adoption only renames the object: the registry keeps one entry and one
      // reference for it.
      scene.AdoptObject(created, "renamed");
      sphere = created.GetPointer();
      EXPECT_EQ(created->GetReferenceCount(), before + 1) << "adopting twice holds one reference";
    }
    // The vtkNew has gone out of scope, so the scene's adopted reference is all that keeps the
    // sphere alive.
    ASSERT_NE(sphere, nullptr) << "the registry keeps the creation reference";
    EXPECT_EQ(*scene.GetObjectName(sphere), "renamed");
    EXPECT_TRUE(scene.OwnsObject(sphere));

    // survivor is only named, so destroying the scene must leave its count at 1.
    scene.SetObjectName(survivor, "only named");
    scene.SetObjectName(sphere, "named again");
    EXPECT_TRUE(scene.OwnsObject(sphere)) << "renaming keeps the reference";
  }
  // The scene's destruction dropped its one adopted reference, and that was the last one the
  // sphere had.
  EXPECT_EQ(sphere, nullptr);
  EXPECT_EQ(survivor->GetReferenceCount(), 1) << "a named object is never released by the scene";
}

TEST(CVTKSceneTest, AddPropAndRemoveProp)
{
  CVTKScene scene;
  vtkNew<vtkActor> actor;

  // AddProp puts the prop in the scene's renderer and enters its name in the registry in one call.
  AddProp(&scene, actor, "Main view");
  EXPECT_TRUE(RendererHasProp(scene.GetRenderer(), actor));
  ASSERT_NE(scene.GetObjectName(actor), nullptr);
  EXPECT_EQ(*scene.GetObjectName(actor), "Main view");

  // The name given to RemoveProp plays no part: the registry entry is dropped whatever is passed.
  RemoveProp(&scene, actor, "ignored name");
  EXPECT_FALSE(RendererHasProp(scene.GetRenderer(), actor));
  EXPECT_EQ(scene.GetObjectName(actor), nullptr) << "the name leaves with the prop";
  // A count of 1 shows that adding and removing left no extra reference on the actor.
  EXPECT_EQ(actor->GetReferenceCount(), 1);

  // A null name registers the prop under the empty name, as SetObjectName does when no name is
  // given.
  AddProp(&scene, actor, nullptr);
  ASSERT_NE(scene.GetObjectName(actor), nullptr);
  EXPECT_EQ(*scene.GetObjectName(actor), "");

  RemoveProp(&scene, actor, nullptr);
  // A null scene or a null prop makes AddProp and RemoveProp do nothing, so the actor stays out of
  // the renderer and unnamed.
  AddProp(nullptr, actor, "x");
  AddProp(&scene, nullptr, "x");
  RemoveProp(nullptr, actor, "x");
  EXPECT_FALSE(RendererHasProp(scene.GetRenderer(), actor));
  EXPECT_EQ(scene.GetObjectName(actor), nullptr);
}

TEST(CVTKSceneTest, RemovePropReleasesAnAdoptedPropOnce)
{
  CVTKScene scene;
  vtkWeakPointer<vtkActor> weak;
  {
    vtkNew<vtkActor> actor;
    weak = actor.GetPointer();
    // The actor is both adopted and added, so once the vtkNew goes it is held by the scene's
    // adopted reference and by the renderer.
    scene.AdoptObject(actor, "held");
    AddProp(&scene, actor, "held");
  }
  ASSERT_NE(weak, nullptr);
  // RemoveProp drops both the renderer's reference and the adopted one, so the actor is deleted
  // here, not when the scene goes.
  RemoveProp(&scene, weak, "held");
  EXPECT_EQ(weak, nullptr);
}

TEST(CVTKSceneTest, ImmediateModeFlagFollowsLastSetting)
{
  // The flag is read and set through free functions that take no scene, so its value outlives this
  // test, and it is reset to false at the end.
  EXPECT_FALSE(IsImmediateMode()) << "starts off";
  // Repeated values check that setting the flag to the value it already has keeps that value.
  const bool sequence[] = {true, true, false, false, true};
  for (bool on : sequence)
  {
    SetImmediateMode(on);
    EXPECT_EQ(IsImmediateMode(), on);
  }
  SetImmediateMode(false);
}

TEST(CVTKSceneTest, NullWindowIsIgnored)
{
  CVTKScene scene;
  // SetRenderWindow and DetachFromWindow ignore a null window, and the scene stays without one.
  scene.SetRenderWindow(nullptr);
  scene.DetachFromWindow(nullptr);
  EXPECT_EQ(scene.GetRenderWindow(), nullptr);
  // Without a window, SetDepthPeeling leaves the renderer's peeling flag at 0.
  scene.SetDepthPeeling(true);
  EXPECT_EQ(scene.GetRenderer()->GetUseDepthPeeling(), 0) << "no peeling without a window";
}

TEST(CVTKSceneTest, SetRenderWindowPreparesWindowForDepthPeeling)
{
  auto window = MakeOffscreenWindow();
  // These are set before attaching, so the expected 1 and 0 below come from SetRenderWindow
  // itself, which also leaves peeling off.
  window->SetAlphaBitPlanes(0);
  window->SetMultiSamples(4);
  {
    CVTKScene scene;
    scene.SetRenderWindow(window);
    EXPECT_EQ(scene.GetRenderWindow(), window.GetPointer());
    EXPECT_TRUE(window->HasRenderer(scene.GetRenderer()));
    EXPECT_EQ(window->GetAlphaBitPlanes(), 1);
    EXPECT_EQ(window->GetMultiSamples(), 0);
    EXPECT_EQ(scene.GetRenderer()->GetUseDepthPeeling(), 0);
    // The scene's interactor is whatever the window reports.
    EXPECT_EQ(scene.GetInteractor(), window->GetInteractor());

    scene.DetachFromWindow(window);
    EXPECT_FALSE(window->HasRenderer(scene.GetRenderer()));
  }
  // After the scene is gone the window lists no renderers, which shows the detach took the scene's
  // renderer out.
  EXPECT_EQ(window->GetRenderers()->GetNumberOfItems(), 0);
}

// One row of the detach test: the peeling state before the detach, and the window settings
// expected after peeling is switched the other way.
struct DetachCase
{
  const char* name;
  // Peeling is switched to the opposite of this value after the detach.
  bool peelingBeforeDetach;
  // The window's settings after the switch that follows the detach.
  int alphaBitPlanes;
  int multiSamples;
};

class CVTKSceneDetachTest : public ::testing::TestWithParam<DetachCase>
{
};

// Detaching takes the renderer out and nothing else: the interactor is still the window's and
// depth peeling still switches the window's settings, in either direction.
TEST_P(CVTKSceneDetachTest, DetachKeepsTheWindowForInteractorAndDepthPeeling)
{
  const DetachCase& c = GetParam();
  auto window = MakeOffscreenWindow();
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  CVTKScene scene;
  scene.SetRenderWindow(window);
  // Set after attaching, so switching on saves 0 and 4. In SwitchOnAfterDetach the first call asks
  // for the state already in effect and saves nothing.
  window->SetAlphaBitPlanes(0);
  window->SetMultiSamples(4);
  scene.SetDepthPeeling(c.peelingBeforeDetach);

  scene.DetachFromWindow(window);
  EXPECT_FALSE(window->HasRenderer(scene.GetRenderer()));
  // The scene keeps its window pointer after the detach, which is what the interactor lookup and
  // depth peeling still use.
  EXPECT_EQ(scene.GetRenderWindow(), window.GetPointer());
  ASSERT_NE(scene.GetInteractor(), nullptr);
  EXPECT_EQ(scene.GetInteractor(), interactor.GetPointer());

  // Switching on after the detach sets 1 and 0 over the saved 0 and 4, and switching off after the
  // detach restores the 0 and 4 saved when peeling went on.
  scene.SetDepthPeeling(!c.peelingBeforeDetach);
  EXPECT_EQ(scene.GetRenderer()->GetUseDepthPeeling(), c.peelingBeforeDetach ? 0 : 1);
  EXPECT_EQ(window->GetAlphaBitPlanes(), c.alphaBitPlanes);
  EXPECT_EQ(window->GetMultiSamples(), c.multiSamples);
}

// The naming lambda turns each row's name into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(PeelingStates, CVTKSceneDetachTest,
                         ::testing::Values(DetachCase{"SwitchOnAfterDetach", false, 1, 0},
                                           DetachCase{"SwitchOffAfterDetach", true, 0, 4}),
                         [](const ::testing::TestParamInfo<DetachCase>& info)
                         { return std::string(info.param.name); });

TEST(CVTKSceneTest, DepthPeelingRestoresSettingsSavedWhenSwitchedOn)
{
  auto window = MakeOffscreenWindow();
  CVTKScene scene;
  scene.SetRenderWindow(window);
  // Settings changed behind the scene's back are what switching on saves.
  window->SetAlphaBitPlanes(0);
  window->SetMultiSamples(4);

  scene.SetDepthPeeling(true);
  EXPECT_EQ(scene.GetRenderer()->GetUseDepthPeeling(), 1);
  EXPECT_EQ(window->GetAlphaBitPlanes(), 1);
  EXPECT_EQ(window->GetMultiSamples(), 0);

  // Switching off restores the 0 and 4 saved at switch-on, not the 1 and 0 that SetRenderWindow
  // set.
  scene.SetDepthPeeling(false);
  EXPECT_EQ(scene.GetRenderer()->GetUseDepthPeeling(), 0);
  EXPECT_EQ(window->GetAlphaBitPlanes(), 0);
  EXPECT_EQ(window->GetMultiSamples(), 4);
}

TEST(CVTKSceneTest, DepthPeelingOnThenOffAfterAttachGivesOneAndZero)
{
  auto window = MakeOffscreenWindow();
  window->SetMultiSamples(8);
  CVTKScene scene;
  scene.SetRenderWindow(window);
  // Attaching turns the 8 into 1 and 0, switching on saves those, and switching off restores them,
  // so the 8 is not seen again.
  scene.SetDepthPeeling(true);
  scene.SetDepthPeeling(false);
  EXPECT_EQ(window->GetAlphaBitPlanes(), 1);
  EXPECT_EQ(window->GetMultiSamples(), 0);
}

TEST(CVTKSceneTest, DepthPeelingAlreadyInEffectTouchesNothing)
{
  auto window = MakeOffscreenWindow();
  CVTKScene scene;
  scene.SetRenderWindow(window);
  for (bool on : {false, true})
  {
    scene.SetDepthPeeling(on);
    // The settings are changed after the first call, so a repeat call that reapplied or restored
    // them would show.
    window->SetAlphaBitPlanes(0);
    window->SetMultiSamples(2);
    // A VTK Set only bumps the modification time when it changes a value, so equal times show that
    // the repeat call changed nothing.
    const vtkMTimeType windowTime = window->GetMTime();
    const vtkMTimeType rendererTime = scene.GetRenderer()->GetMTime();

    scene.SetDepthPeeling(on);
    EXPECT_EQ(window->GetMTime(), windowTime) << "on=" << on;
    EXPECT_EQ(scene.GetRenderer()->GetMTime(), rendererTime) << "on=" << on;
    EXPECT_EQ(window->GetAlphaBitPlanes(), 0);
    EXPECT_EQ(window->GetMultiSamples(), 2);
    EXPECT_EQ(scene.GetRenderer()->GetUseDepthPeeling(), on ? 1 : 0);
  }
}

TEST(CVTKSceneTest, RenderUsesDepthPeelingOnlyWhileSwitchedOn)
{
  auto window = MakeOffscreenWindow();
  CVTKScene scene;
  scene.SetRenderWindow(window);

  vtkNew<vtkCubeSource> cube;
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(cube->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  // Peeling applies to translucent geometry only.
  actor->GetProperty()->SetOpacity(0.5);
  AddProp(&scene, actor, "Translucent cube");
  // The camera is reset after the cube is added so that it frames the cube and the render draws
  // translucent pixels.
  scene.GetRenderer()->ResetCamera();

  const bool sequence[] = {false, true, false, true};
  for (bool on : sequence)
  {
    scene.SetDepthPeeling(on);
    window->Render();
    // GetLastRenderingUsedDepthPeeling reports what the last Render did, so the off, on, off, on
    // order checks each switch in both directions.
    EXPECT_EQ(scene.GetRenderer()->GetLastRenderingUsedDepthPeeling(), on ? 1 : 0) << "on=" << on;
  }
  RemoveProp(&scene, actor, nullptr);
}

TEST(CVTKSceneTest, AddViewObjectRefusesInvisibleOrPresent)
{
  CVTKScene scene;
  auto hidden = MakeSimpleObject("Hidden");
  hidden->Visible = false;
  // A hidden view object is refused, and nothing reaches the renderer or the registry.
  EXPECT_FALSE(scene.AddViewObject(hidden.get()));
  EXPECT_FALSE(scene.HasViewObject(hidden.get()));
  EXPECT_FALSE(RendererHasProp(scene.GetRenderer(), hidden->GetActor()));
  EXPECT_EQ(scene.GetObjectName(hidden->GetActor()), nullptr);

  auto shown = MakeSimpleObject("Shown");
  EXPECT_TRUE(scene.AddViewObject(shown.get()));
  EXPECT_TRUE(scene.HasViewObject(shown.get()));
  EXPECT_TRUE(RendererHasProp(scene.GetRenderer(), shown->GetActor()));
  ASSERT_NE(scene.GetObjectName(shown->GetActor()), nullptr);
  EXPECT_EQ(*scene.GetObjectName(shown->GetActor()), "Shown");

  // The second add is refused, and the renderer still holds one prop.
  EXPECT_FALSE(scene.AddViewObject(shown.get())) << "already in the scene";
  EXPECT_EQ(scene.GetRenderer()->GetViewProps()->GetNumberOfItems(), 1);

  EXPECT_TRUE(scene.RemoveViewObject(shown.get()));
  EXPECT_FALSE(scene.HasViewObject(shown.get()));
  EXPECT_FALSE(RendererHasProp(scene.GetRenderer(), shown->GetActor()));
  EXPECT_EQ(scene.GetObjectName(shown->GetActor()), nullptr);
  EXPECT_FALSE(scene.RemoveViewObject(shown.get())) << "no longer in the scene";
}

TEST(CVTKSceneTest, RemoveViewObjectOfAbsentObjectDoesNotTakeItOut)
{
  CVTKScene scene;
  for (bool visible : {true, false})
  {
    auto view = MakeSimpleObject("Outsider");
    view->Visible = visible;
    // The actor is in the renderer without its view object being in the scene: a call of
    // RemoveFromScene would take it out.
    AddProp(&scene, view->GetActor(), "Outsider");
    // RemoveViewObject goes by the scene's own record of view objects, not by what the renderer
    // holds, so it returns false and the actor stays, visible or not.
    EXPECT_FALSE(scene.RemoveViewObject(view.get()));
    EXPECT_TRUE(RendererHasProp(scene.GetRenderer(), view->GetActor())) << "visible=" << visible;
    // Each pass takes its actor out again, so the next pass starts with an empty renderer.
    RemoveProp(&scene, view->GetActor(), nullptr);
  }
}

TEST(CVTKSceneTest, ViewObjectOutlivesSceneWithoutBeingDeleted)
{
  auto view = MakeSimpleObject("Kept");
  vtkWeakPointer<vtkActor> actor = view->GetActor();
  {
    CVTKScene scene;
    // Adding gives the scene and its renderer references to the actor, and the count check below
    // shows that none of them outlives the scene.
    ASSERT_TRUE(scene.AddViewObject(view.get()));
  }
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(view->GetActor(), actor.GetPointer());
  EXPECT_EQ(actor->GetReferenceCount(), 1) << "only the view object holds its actor now";
}

TEST(CVTKSceneTest, BaseClippingPlaneWidgetIsEnabledButNotRegistered)
{
  auto window = MakeOffscreenWindow();
  vtkNew<vtkRenderWindowInteractor> interactor;
  interactor->SetRenderWindow(window);
  // Without a style the only mouse observers are those of an enabled widget.
  interactor->SetInteractorStyle(nullptr);
  CVTKScene scene;
  scene.SetRenderWindow(window);
  ASSERT_EQ(scene.GetInteractor(), interactor.GetPointer());
  // Before the widget is shown, nothing observes left button presses.
  ASSERT_FALSE(interactor->HasObserver(vtkCommand::LeftButtonPressEvent));

  // Showing the clipping plane enables a widget on the interactor, which adds mouse observers and
  // puts the widget's props in the renderer.
  scene.ShowClippingPlane();
  EXPECT_TRUE(interactor->HasObserver(vtkCommand::LeftButtonPressEvent));
  vtkPropCollection* props = scene.GetRenderer()->GetViewProps();
  EXPECT_GT(props->GetNumberOfItems(), 0) << "the enabled widget shows its parts";
  props->InitTraversal();
  while (vtkProp* prop = props->GetNextProp())
  {
    // Each of the widget's props must lack a registry entry, unlike props added through AddProp.
    EXPECT_EQ(scene.GetObjectName(prop), nullptr) << "the widget's parts are not listed";
  }
}

} // namespace
