/*
 * Tests how VTK algorithms are chained and how view objects are built on those chains. Upstream
 * reads a connection straight from VTK, so every check is made against VTK's own state and never
 * against the code under test. Filters is a pool of pass-through filters that own themselves for
 * the test, MakeChain builds a pipeline from the pool, and the ExpectChain overloads check both
 * the order of the pipeline and the connections between its elements. The edit tests are driven by
 * EditCase tables, and Resolve turns each table row into the algorithms it names. The composite
 * tests show that children are fed from the pipeline's last algorithm, and that they are
 * reconnected only when that algorithm changes.
 */
#include <climits>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkDataSetMapper.h>
#include <vtkElevationFilter.h>
#include <vtkNew.h>
#include <vtkPassThrough.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTrivialProducer.h>
#include <vtkWeakPointer.h>

#include "Vtk/CVTKScene.h"
#include "Vtk/ConnectAlgorithms.h"
#include "Vtk/cVTKPipeline.h"
#include "Vtk/cVtkSimpleObject.h"
#include "Vtk/cVtkViewObject.h"

namespace
{

using new_version::cVTKPipeline;
using PolyObject = cVtkSimpleObject<vtkPolyDataMapper>;
using GridObject = cVtkSimpleObject<vtkDataSetMapper>;

// Read straight from VTK, independently of GetInputProducer.
vtkAlgorithm* Upstream(vtkAlgorithm* algorithm)
{
  // Only the first connection of input port 0 is read. The result is null for a source, which has
  // no input port, and for a filter that has nothing connected, so callers can compare it with
  // nullptr.
  if (algorithm->GetNumberOfInputPorts() < 1 || algorithm->GetNumberOfInputConnections(0) < 1)
  {
    return nullptr;
  }
  return algorithm->GetInputAlgorithm(0, 0);
}

bool InScene(CVTKScene& scene, cVtkSimpleObjectBase& view)
{
  // The result is nonzero only when the view's actor is among the renderer's props.
  return scene.GetRenderer()->GetViewProps()->IsItemPresent(view.GetActor()) != 0;
}

// A pool of pass-through filters, so chains can be built of filters that all take an input.
struct Filters
{
  // The pool keeps each filter alive for the whole test, so pipelines that refer to the filters by
  // raw pointer stay valid. The pool must outlive those pipelines.
  explicit Filters(int count)
  {
    for (int i = 0; i < count; ++i)
    {
      All.push_back(vtkSmartPointer<vtkPassThrough>::New());
    }
  }
  // No bounds check is made, so i must be below the count the pool was built with.
  vtkAlgorithm* operator[](int i) const { return All[i]; }
  std::vector<vtkSmartPointer<vtkPassThrough>> All;
};

// The chain holds exactly `expected`, each element fed by the one before it.
void ExpectChain(const cVTKPipeline& pipeline, std::initializer_list<vtkAlgorithm*> expected)
{
  // An ASSERT in a void helper returns from the helper only: the calling test goes on, but no
  // element checks are made when the counts differ.
  ASSERT_EQ(pipeline.Count(), expected.size());
  unsigned i = 0;
  for (vtkAlgorithm* algorithm : expected)
  {
    EXPECT_EQ(pipeline.At(i), algorithm) << "element " << i;
    // Element 0 is not checked for an upstream, because the source of a chain may have none.
    if (i > 0)
    {
      EXPECT_EQ(Upstream(algorithm), pipeline.At(i - 1)) << "element " << i << " is not fed";
    }
    ++i;
  }
  // Callers must pass at least one algorithm, because the begin and end-1 reads need it.
  EXPECT_EQ(pipeline.First(), *expected.begin());
  EXPECT_EQ(pipeline.Last(), *(expected.end() - 1));
}

// Builds filters[0] to filters[length-1] with PushBack, which connects each one to the one before
// it. length must be at least 1 and no more than the pool's size.
std::unique_ptr<cVTKPipeline> MakeChain(const Filters& filters, int length)
{
  auto pipeline = std::make_unique<cVTKPipeline>(filters[0]);
  for (int i = 1; i < length; ++i)
  {
    pipeline->PushBack(filters[i]);
  }
  return pipeline;
}

TEST(ConnectAlgorithmsTest, ConnectsOutputPortZeroToInputPortZero)
{
  vtkNew<vtkSphereSource> source;
  vtkNew<vtkPassThrough> filter;
  ConnectAlgorithms(source, filter);
  EXPECT_EQ(Upstream(filter), source.GetPointer());
  EXPECT_EQ(filter->GetInputConnection(0, 0), source->GetOutputPort(0));

  // A null end is ignored, so the connection made above is still in place.
  ConnectAlgorithms(nullptr, filter);
  ConnectAlgorithms(source, nullptr);
  EXPECT_EQ(Upstream(filter), source.GetPointer()) << "a missing end changes nothing";

  // A bare algorithm has no output port: the existing connection stays.
  vtkNew<vtkAlgorithm> bare;
  ConnectAlgorithms(bare, filter);
  EXPECT_EQ(Upstream(filter), source.GetPointer());
}

TEST(ConnectAlgorithmsTest, ThroughConnectsWhicheverNeighboursAreGiven)
{
  // The first three flags say which of the three arguments is passed. The last two say which
  // connections are expected afterwards.
  struct Case
  {
    bool previous, filter, next;
    bool filterFed, nextFedByFilter;
  };
  // For example, the row {true, true, false} expects the filter to be fed by previous while next
  // keeps its feed from other. The last row passes no filter, and previous is not linked straight
  // to next.
  const Case cases[] = {
      {true, true, true, true, true},    {true, true, false, true, false},
      {false, true, true, false, true},  {false, true, false, false, false},
      {true, false, true, false, false},
  };
  for (const Case& c : cases)
  {
    vtkNew<vtkSphereSource> previous;
    vtkNew<vtkPassThrough> filter;
    vtkNew<vtkPassThrough> next;
    vtkNew<vtkSphereSource> other;
    // next is fed from other before each case, so a next that was not rewired can be told apart
    // from one that was cut loose.
    ConnectAlgorithms(other, next);
    ConnectAlgorithmsThrough(c.previous ? previous.GetPointer() : nullptr,
                             c.filter ? filter.GetPointer() : nullptr,
                             c.next ? next.GetPointer() : nullptr);
    EXPECT_EQ(Upstream(filter) == previous.GetPointer(), c.filterFed)
        << c.previous << c.filter << c.next;
    EXPECT_EQ(Upstream(next) == filter.GetPointer(), c.nextFedByFilter)
        << c.previous << c.filter << c.next;
    if (!c.nextFedByFilter)
    {
      EXPECT_EQ(Upstream(next), other.GetPointer()) << c.previous << c.filter << c.next;
    }
  }
}

TEST(ConnectAlgorithmsTest, InputProducer)
{
  vtkNew<vtkPolyDataMapper> mapper;
  // Null is returned when there is no connection and when the algorithm itself is null.
  EXPECT_EQ(GetInputProducer(mapper), nullptr) << "no connection";
  EXPECT_EQ(GetInputProducer(nullptr), nullptr);

  vtkNew<vtkSphereSource> source;
  EXPECT_EQ(GetInputProducer(source), nullptr) << "a source has no input port";

  mapper->SetInputConnection(source->GetOutputPort());
  EXPECT_EQ(GetInputProducer(mapper), source.GetPointer());

  vtkNew<vtkPolyData> data;
  // SetInputData puts a vtkTrivialProducer upstream, so there is a producer even though no
  // pipeline source was connected.
  mapper->SetInputData(data);
  vtkAlgorithm* producer = GetInputProducer(mapper);
  ASSERT_NE(producer, nullptr);
  EXPECT_TRUE(vtkTrivialProducer::SafeDownCast(producer) != nullptr);
}

TEST(cVTKPipelineTest, NeighboursOfAnIndex)
{
  Filters f(3);
  auto pipeline = MakeChain(f, 3);
  struct Case
  {
    unsigned index;
    vtkAlgorithm* previous;
    vtkAlgorithm* next;
  };
  // An index past either end gives null. UINT_MAX checks that the largest index does not reach a
  // neighbour through wraparound.
  const Case cases[] = {
      {0, nullptr, f[1]},           {1, f[0], f[2]}, {2, f[1], nullptr}, {3, nullptr, nullptr},
      {UINT_MAX, nullptr, nullptr},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(pipeline->Previous(c.index), c.previous) << "index " << c.index;
    EXPECT_EQ(pipeline->Next(c.index), c.next) << "index " << c.index;
  }
  // At gives null for an index equal to the count.
  EXPECT_EQ(pipeline->At(3), nullptr);
}

// Element indices into the pool; -1 stands for the new filter.
struct EditCase
{
  const char* label;
  int length;
  // For Insert and Replace this is the position to edit; for Remove it is the element to take out.
  unsigned index;
  bool accepted;
  // This is the chain expected afterwards, whether or not the edit was accepted.
  std::vector<int> after;
};

// -1 maps to added. The Remove cases pass nullptr, because their lists never hold -1.
std::vector<vtkAlgorithm*> Resolve(const Filters& pool, vtkAlgorithm* added,
                                   const std::vector<int>& indices)
{
  std::vector<vtkAlgorithm*> result;
  for (int i : indices)
  {
    result.push_back(i < 0 ? added : pool[i]);
  }
  return result;
}

// Unlike the overload above, this one reads connections from the expected list, labels every
// failure, and skips the First and Last checks.
void ExpectChain(const cVTKPipeline& pipeline, const std::vector<vtkAlgorithm*>& expected,
                 const char* label)
{
  ASSERT_EQ(pipeline.Count(), expected.size()) << label;
  for (unsigned i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(pipeline.At(i), expected[i]) << label << ": element " << i;
    if (i > 0)
    {
      EXPECT_EQ(Upstream(expected[i]), expected[i - 1]) << label << ": element " << i;
    }
  }
}

TEST(cVTKPipelineTest, InsertConnectsTheNewFilterIntoTheChain)
{
  // Take "middle of three": with length 3 and index 1 the result is 0, new, 1, 2, with new fed by
  // 0 and 1 fed by new. An index equal to the count appends. An index above it, such as 4 of 3, is
  // refused and the chain is left whole.
  const EditCase cases[] = {
      {"append to one", 1, 1, true, {0, -1}},
      {"middle of three", 3, 1, true, {0, -1, 1, 2}},
      {"before last of three", 3, 2, true, {0, 1, -1, 2}},
      {"front of three", 3, 0, true, {-1, 0, 1, 2}},
      {"append to three", 3, 3, true, {0, 1, 2, -1}},
      {"beyond count", 3, 4, false, {0, 1, 2}},
  };
  for (const EditCase& c : cases)
  {
    Filters pool(c.length);
    vtkNew<vtkPassThrough> added;
    auto pipeline = MakeChain(pool, c.length);
    EXPECT_EQ(pipeline->Insert(added, c.index), c.accepted) << c.label;
    ExpectChain(*pipeline, Resolve(pool, added, c.after), c.label);
    // Inserting at 0 makes the new filter the source, which must be left unfed.
    if (c.index == 0 && c.accepted)
    {
      EXPECT_EQ(Upstream(added), nullptr) << c.label;
    }
  }
}

TEST(cVTKPipelineTest, ReplaceConnectsNeighboursToTheNewFilter)
{
  const EditCase cases[] = {
      {"source", 3, 0, true, {-1, 1, 2}},       {"middle", 3, 1, true, {0, -1, 2}},
      {"last", 3, 2, true, {0, 1, -1}},         {"only element", 1, 0, true, {-1}},
      {"beyond count", 3, 3, false, {0, 1, 2}},
  };
  for (const EditCase& c : cases)
  {
    Filters pool(c.length);
    vtkNew<vtkPassThrough> added;
    auto pipeline = MakeChain(pool, c.length);
    EXPECT_EQ(pipeline->Replace(added, c.index), c.accepted) << c.label;
    ExpectChain(*pipeline, Resolve(pool, added, c.after), c.label);
    if (c.index == 0 && c.accepted)
    {
      EXPECT_EQ(Upstream(added), nullptr) << c.label << ": a new source has no upstream";
    }
  }
}

TEST(cVTKPipelineTest, RemoveTakesOnlyElementsBetweenSourceAndLast)
{
  // Remove refuses the source and the last element, so only interior elements can go, and a chain
  // shorter than three cannot lose any. In "third of four" the result is 0, 1, 3, with 3 now fed
  // by 1.
  const EditCase cases[] = {
      {"source of three", 3, 0, false, {0, 1, 2}}, {"last of three", 3, 2, false, {0, 1, 2}},
      {"beyond count", 3, 7, false, {0, 1, 2}},    {"second of two", 2, 1, false, {0, 1}},
      {"source of two", 2, 0, false, {0, 1}},      {"only element", 1, 0, false, {0}},
      {"middle of three", 3, 1, true, {0, 2}},     {"third of four", 4, 2, true, {0, 1, 3}},
  };
  for (const EditCase& c : cases)
  {
    Filters pool(c.length);
    auto pipeline = MakeChain(pool, c.length);
    EXPECT_EQ(pipeline->Remove(c.index), c.accepted) << c.label;
    ExpectChain(*pipeline, Resolve(pool, nullptr, c.after), c.label);
  }
}

TEST(cVTKPipelineTest, NullOrRepeatedFilterIsRefused)
{
  Filters pool(3);
  auto pipeline = MakeChain(pool, 3);
  EXPECT_FALSE(pipeline->Insert(nullptr, 1));
  EXPECT_FALSE(pipeline->Replace(nullptr, 1));
  // Replacing an element with itself is refused, not treated as a no-op success.
  EXPECT_FALSE(pipeline->Replace(pool[1], 1)) << "already at the index";
  // PushFront and PushBack of null return nothing, so only the unchanged chain shows that they
  // were ignored.
  pipeline->PushFront(nullptr);
  pipeline->PushBack(nullptr);
  ExpectChain(*pipeline, {pool[0], pool[1], pool[2]});
}

TEST(cVTKPipelineTest, EmptySourceSlotIsFilledOnce)
{
  struct Case
  {
    const char* label;
    void (*add)(cVTKPipeline&, vtkAlgorithm*);
  };
  // Each of the four ways of adding a filter must give a chain of exactly that filter, so the null
  // source slot is filled and not kept beside it. Insert at index 1 is accepted as well.
  const Case cases[] = {
      {"PushFront", [](cVTKPipeline& p, vtkAlgorithm* f) { p.PushFront(f); }},
      {"PushBack", [](cVTKPipeline& p, vtkAlgorithm* f) { p.PushBack(f); }},
      {"Insert at 0", [](cVTKPipeline& p, vtkAlgorithm* f) { EXPECT_TRUE(p.Insert(f, 0)); }},
      {"Insert at count", [](cVTKPipeline& p, vtkAlgorithm* f) { EXPECT_TRUE(p.Insert(f, 1)); }},
  };
  for (const Case& c : cases)
  {
    cVTKPipeline pipeline(nullptr);
    vtkNew<vtkPassThrough> filter;
    c.add(pipeline, filter);
    ASSERT_EQ(pipeline.Count(), 1u) << c.label;
    EXPECT_EQ(pipeline.First(), filter.GetPointer()) << c.label;
  }
}

TEST(cVTKPipelineTest, DestructorReleasesNothing)
{
  vtkNew<vtkPassThrough> source;
  vtkNew<vtkPassThrough> filter;
  auto pipeline = std::make_unique<cVTKPipeline>(source);
  pipeline->PushBack(filter);
  // The counts are read after the chain is built, so any references the chain takes would show up
  // as a drop when it is destroyed.
  const int sourceCount = source->GetReferenceCount();
  const int filterCount = filter->GetReferenceCount();
  pipeline.reset();
  EXPECT_EQ(source->GetReferenceCount(), sourceCount);
  EXPECT_EQ(filter->GetReferenceCount(), filterCount);
  EXPECT_EQ(Upstream(filter), source.GetPointer()) << "connections outlive the chain";
}

class SimpleObjectTest : public ::testing::Test
{
protected:
  vtkNew<vtkSphereSource> Source;
  CVTKScene Scene;
};

TEST_F(SimpleObjectTest, NullMapperIsRefused)
{
  // The base class and both mapper-typed forms all throw for a null mapper.
  EXPECT_THROW(cVtkSimpleObjectBase(nullptr, "x"), std::invalid_argument);
  EXPECT_THROW(PolyObject(nullptr, "x"), std::invalid_argument);
  EXPECT_THROW(GridObject(nullptr, "x"), std::invalid_argument);
}

TEST_F(SimpleObjectTest, ConstructionWithAndWithoutActor)
{
  vtkNew<vtkPolyDataMapper> mapper;
  vtkNew<vtkActor> actor;
  {
    // A given actor is used as it is: the object sets the actor's mapper, and GetInput reports the
    // mapper itself.
    PolyObject given(mapper, "Given", actor);
    EXPECT_EQ(given.Name, "Given");
    EXPECT_TRUE(given.Visible);
    EXPECT_EQ(given.GetActor(), actor.GetPointer());
    EXPECT_EQ(given.GetMapper(), mapper.GetPointer());
    EXPECT_EQ(actor->GetMapper(), mapper.GetPointer());
    EXPECT_EQ(given.GetInput(), mapper.GetPointer());
    EXPECT_TRUE(given.IsValid());
  }
  // The only reference left after the object is gone is the one held by vtkNew.
  EXPECT_EQ(actor->GetReferenceCount(), 1) << "a given actor is released, not deleted";

  vtkWeakPointer<vtkActor> made;
  vtkWeakPointer<vtkPolyDataMapper> held;
  {
    vtkNew<vtkPolyDataMapper> own;
    held = own.GetPointer();
    // A null name gives an empty Name, and without a given actor the object makes its own.
    PolyObject object(own, nullptr);
    EXPECT_EQ(object.Name, "");
    made = object.GetActor();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made.GetPointer(), actor.GetPointer());
    EXPECT_EQ(made->GetMapper(), own.GetPointer());
  }
  // Weak pointers turn null once the last reference goes, so nothing else is still holding the
  // made actor or the mapper.
  EXPECT_EQ(made, nullptr) << "the object releases the actor it made";
  EXPECT_EQ(held, nullptr) << "and the mapper it referenced";
}

TEST_F(SimpleObjectTest, IsValidWhileTheActorDrawsThroughItsMapper)
{
  vtkNew<vtkPolyDataMapper> mapper;
  vtkNew<vtkPolyDataMapper> other;
  PolyObject object(mapper, "Checked");
  EXPECT_TRUE(object.IsValid());
  // Pointing the actor at another mapper is enough to make the object invalid.
  object.GetActor()->SetMapper(other);
  EXPECT_FALSE(object.IsValid());
}

TEST_F(SimpleObjectTest, SetMapperHandsOverTheUpstreamConnection)
{
  vtkNew<vtkDataSetMapper> first;
  first->SetInputConnection(Source->GetOutputPort());
  // Taken before the object exists, so the checks below can show that the object takes a reference
  // and later gives it back.
  const int unheld = first->GetReferenceCount();
  GridObject object(first, "Swapped");
  EXPECT_GT(first->GetReferenceCount(), unheld);
  vtkNew<vtkDataSetMapper> second;

  object.SetMapper(second);
  EXPECT_EQ(object.GetMapper(), second.GetPointer());
  EXPECT_EQ(object.GetActor()->GetMapper(), second.GetPointer());
  EXPECT_EQ(object.GetInput(), second.GetPointer());
  // The new mapper is fed by the old mapper's producer.
  EXPECT_EQ(Upstream(second), Source.GetPointer());
  EXPECT_TRUE(object.IsValid());
  EXPECT_EQ(first->GetReferenceCount(), unheld) << "the object let go of the old mapper";

  vtkNew<vtkDataSetMapper> unfed;
  vtkNew<vtkDataSetMapper> third;
  // unfed has no producer, so after the swap third is still unconnected.
  GridObject bare(unfed, "Bare");
  bare.SetMapper(third);
  EXPECT_EQ(bare.GetMapper(), third.GetPointer());
  EXPECT_EQ(Upstream(third), nullptr) << "no producer, nothing to hand over";
}

TEST_F(SimpleObjectTest, SetMapperIgnoresNullCurrentAndForeignMappers)
{
  vtkNew<vtkPolyDataMapper> polyMapper;
  vtkNew<vtkDataSetMapper> gridMapper;
  vtkNew<vtkPolyDataMapper> otherPoly;
  vtkNew<vtkDataSetMapper> otherGrid;

  PolyObject poly(polyMapper, "Poly");
  GridObject grid(gridMapper, "Grid");
  cVtkSimpleObjectBase base(polyMapper, "Base");

  struct Case
  {
    const char* label;
    cVtkSimpleObjectBase* object;
    vtkMapper* offered;
    vtkMapper* expected;
  };
  // The rows run in order on the same objects, so each row sees what the rows before it left. Null
  // and the current mapper are ignored, a typed object refuses a mapper of the other type, and the
  // base object takes any vtkMapper. base starts out with poly's mapper.
  const Case cases[] = {
      {"null", &poly, nullptr, polyMapper},
      {"current", &poly, polyMapper, polyMapper},
      {"grid mapper to poly object", &poly, otherGrid, polyMapper},
      {"poly mapper to grid object", &grid, otherPoly, gridMapper},
      {"poly mapper to poly object", &poly, otherPoly, otherPoly},
      {"grid mapper to grid object", &grid, otherGrid, otherGrid},
      {"grid mapper to base object", &base, otherGrid, otherGrid},
  };
  for (const Case& c : cases)
  {
    c.object->SetMapper(c.offered);
    EXPECT_EQ(c.object->GetMapper(), c.expected) << c.label;
    EXPECT_EQ(c.object->GetActor()->GetMapper(), c.expected) << c.label;
  }
}

TEST_F(SimpleObjectTest, EntersAndLeavesTheSceneUnderItsName)
{
  vtkNew<vtkPolyDataMapper> mapper;
  PolyObject object(mapper, "Main view");
  // The actor is registered under the object's Name and unregistered on removal. The calls with a
  // null scene must not fail.
  object.AddToScene(&Scene);
  EXPECT_TRUE(InScene(Scene, object));
  ASSERT_NE(Scene.GetObjectName(object.GetActor()), nullptr);
  EXPECT_EQ(*Scene.GetObjectName(object.GetActor()), "Main view");
  object.RemoveFromScene(&Scene);
  EXPECT_FALSE(InScene(Scene, object));
  EXPECT_EQ(Scene.GetObjectName(object.GetActor()), nullptr);
  object.AddToScene(nullptr);
  object.RemoveFromScene(nullptr);
}

class CompositeTest : public ::testing::Test
{
protected:
  // The constructor body runs after every member is built, so both mappers exist here. Members are
  // destroyed in reverse order, so Composite goes before the objects it refers to.
  CompositeTest()
  {
    First = std::make_unique<PolyObject>(FirstMapper, "First");
    Second = std::make_unique<PolyObject>(SecondMapper, "Second");
  }

  vtkNew<vtkSphereSource> Source;
  vtkNew<vtkPolyDataMapper> FirstMapper;
  vtkNew<vtkPolyDataMapper> SecondMapper;
  std::unique_ptr<PolyObject> First;
  std::unique_ptr<PolyObject> Second;
  cVtkViewObject Composite{"Composite"};
  CVTKScene Scene;
};

TEST_F(CompositeTest, WithoutPipelineNothingIsConnectedOrEdited)
{
  vtkNew<vtkPassThrough> filter;
  Composite.AddChild(First.get());
  // A null child is not added, so only one child is counted.
  Composite.AddChild(nullptr);
  EXPECT_EQ(Composite.GetChildren().size(), 1u);
  EXPECT_EQ(Composite.GetPipeline(), nullptr);
  EXPECT_EQ(Composite.GetInput(), nullptr);
  EXPECT_TRUE(Composite.IsValid());
  EXPECT_FALSE(Composite.InsertFilter(filter, 0));
  EXPECT_FALSE(Composite.ReplaceFilter(filter, 0));
  EXPECT_FALSE(Composite.RemoveFilter(0));
  Composite.ReconnectChildren();
  Composite.SetSource(nullptr);
  EXPECT_EQ(Composite.GetPipeline(), nullptr);
  EXPECT_EQ(Upstream(FirstMapper), nullptr);
}

TEST_F(CompositeTest, SourceConnectsEarlierChildrenAndLaterOnesAtOnce)
{
  Composite.AddChild(First.get());
  EXPECT_EQ(Upstream(FirstMapper), nullptr);
  // Setting a source connects children that are already there, and children added later are
  // connected as they are added.
  Composite.SetSource(Source);
  EXPECT_EQ(Composite.GetInput(), Source.GetPointer());
  EXPECT_EQ(Upstream(FirstMapper), Source.GetPointer());
  Composite.AddChild(Second.get());
  EXPECT_EQ(Upstream(SecondMapper), Source.GetPointer());

  vtkNew<vtkElevationFilter> elevation;
  ASSERT_TRUE(Composite.InsertFilter(elevation, 1));
  vtkNew<vtkSphereSource> newSource;
  // A new source discards the old chain together with the inserted filter, and both children are
  // moved to the new source.
  Composite.SetSource(newSource);
  ASSERT_NE(Composite.GetPipeline(), nullptr);
  EXPECT_EQ(Composite.GetPipeline()->Count(), 1u) << "a new source starts a new chain";
  EXPECT_EQ(Upstream(FirstMapper), newSource.GetPointer());
  EXPECT_EQ(Upstream(SecondMapper), newSource.GetPointer());
}

TEST_F(CompositeTest, InsertAtEndReconnectsEveryChild)
{
  Composite.SetSource(Source);
  Composite.AddChild(First.get());
  Composite.AddChild(Second.get());
  vtkNew<vtkElevationFilter> elevation;
  // Index 1 equals the count here, so elevation is appended, becomes the last algorithm, and feeds
  // both children.
  ASSERT_TRUE(Composite.InsertFilter(elevation, 1));
  ExpectChain(*Composite.GetPipeline(), {Source.GetPointer(), elevation.GetPointer()});
  EXPECT_EQ(Upstream(FirstMapper), elevation.GetPointer());
  EXPECT_EQ(Upstream(SecondMapper), elevation.GetPointer());

  // The data really flows through the inserted filter.
  FirstMapper->Update();
  vtkPolyData* drawn = FirstMapper->GetInput();
  ASSERT_NE(drawn, nullptr);
  EXPECT_GT(drawn->GetNumberOfPoints(), 0);
  EXPECT_NE(drawn->GetPointData()->GetArray("Elevation"), nullptr);
}

TEST_F(CompositeTest, EditsThatKeepTheLastAlgorithmDoNotReconnect)
{
  Filters pool(4);
  Composite.SetSource(Source);
  // The chain is now Source, pool[0], pool[1], and the child added next is fed by pool[1].
  ASSERT_TRUE(Composite.InsertFilter(pool[0], 1));
  ASSERT_TRUE(Composite.InsertFilter(pool[1], 2));
  Composite.AddChild(First.get());
  EXPECT_EQ(Upstream(FirstMapper), pool[1]);

  // A child fed from elsewhere shows whether a reconnection happened.
  vtkNew<vtkSphereSource> marker;
  FirstMapper->SetInputConnection(marker->GetOutputPort());

  // Each of these three edits leaves pool[1] last, so the children keep the marker feed.
  EXPECT_TRUE(Composite.InsertFilter(pool[2], 1));
  ExpectChain(*Composite.GetPipeline(), {Source.GetPointer(), pool[2], pool[0], pool[1]});
  EXPECT_TRUE(Composite.ReplaceFilter(pool[3], 1));
  ExpectChain(*Composite.GetPipeline(), {Source.GetPointer(), pool[3], pool[0], pool[1]});
  EXPECT_TRUE(Composite.RemoveFilter(2));
  ExpectChain(*Composite.GetPipeline(), {Source.GetPointer(), pool[3], pool[1]});
  EXPECT_EQ(Upstream(FirstMapper), marker.GetPointer());

  // Index 2 is now the last of three, so it is refused, and index 9 lies beyond the count.
  EXPECT_FALSE(Composite.RemoveFilter(2)) << "the last algorithm stays";
  EXPECT_FALSE(Composite.InsertFilter(pool[2], 9));
  EXPECT_EQ(Upstream(FirstMapper), marker.GetPointer());

  vtkNew<vtkPassThrough> newLast;
  // Replacing the last algorithm changes what feeds the children, so they are reconnected.
  EXPECT_TRUE(Composite.ReplaceFilter(newLast, 2));
  EXPECT_EQ(Upstream(FirstMapper), newLast.GetPointer()) << "a new last algorithm feeds children";
}

TEST_F(CompositeTest, VisibleCompositeAddsOnlyVisibleChildren)
{
  Composite.SetSource(Source);
  Composite.AddChild(First.get());
  Composite.AddChild(Second.get());
  // A hidden child is skipped when the composite is added, and removing the composite still takes
  // out the children it added.
  Second->Visible = false;

  ASSERT_TRUE(Scene.AddViewObject(&Composite));
  EXPECT_TRUE(Scene.HasViewObject(First.get()));
  EXPECT_TRUE(InScene(Scene, *First));
  EXPECT_FALSE(Scene.HasViewObject(Second.get()));
  EXPECT_FALSE(InScene(Scene, *Second));

  ASSERT_TRUE(Scene.RemoveViewObject(&Composite));
  EXPECT_FALSE(Scene.HasViewObject(First.get()));
  EXPECT_FALSE(InScene(Scene, *First));
}

TEST_F(CompositeTest, InvisibleCompositeAddsNothingButStillRemovesChildren)
{
  Composite.AddChild(First.get());
  Composite.AddChild(Second.get());
  Composite.Visible = false;
  // A hidden composite adds neither itself nor its children, so the renderer holds no props.
  Composite.AddToScene(&Scene);
  EXPECT_FALSE(Scene.HasViewObject(First.get()));
  EXPECT_EQ(Scene.GetRenderer()->GetViewProps()->GetNumberOfItems(), 0);

  Composite.Visible = true;
  ASSERT_TRUE(Scene.AddViewObject(&Composite));
  ASSERT_TRUE(InScene(Scene, *First));
  ASSERT_TRUE(InScene(Scene, *Second));
  // The composite is hidden again before removal, and its children are removed and unregistered
  // anyway.
  Composite.Visible = false;
  EXPECT_TRUE(Scene.RemoveViewObject(&Composite));
  EXPECT_FALSE(InScene(Scene, *First));
  EXPECT_FALSE(InScene(Scene, *Second));
  EXPECT_EQ(Scene.GetObjectName(First->GetActor()), nullptr);
}

TEST_F(CompositeTest, ChildAlreadyInSceneIsNotAddedTwice)
{
  Composite.AddChild(First.get());
  ASSERT_TRUE(Scene.AddViewObject(First.get()));
  ASSERT_TRUE(Scene.AddViewObject(&Composite));
  // Only one prop is present: First's actor is not added a second time through the composite.
  EXPECT_EQ(Scene.GetRenderer()->GetViewProps()->GetNumberOfItems(), 1);
}

TEST(CompositeLifetimeTest, DestroyingCompositeKeepsChildrenAndSource)
{
  vtkNew<vtkSphereSource> source;
  vtkNew<vtkPolyDataMapper> mapper;
  PolyObject child(mapper, "Child");
  {
    cVtkViewObject composite("Composite");
    composite.AddChild(&child);
    // composite is destroyed at the end of the block. The child keeps its mapper, and the
    // connection to the source outlives the composite.
    composite.SetSource(source);
  }
  EXPECT_EQ(child.GetMapper(), mapper.GetPointer());
  EXPECT_EQ(Upstream(mapper), source.GetPointer());
}

} // namespace
