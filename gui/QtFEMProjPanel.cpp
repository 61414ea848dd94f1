#include "gui/QtFEMProjPanel.h"

#include "gui/QtFEMProjModel.h"
#include "gui/QtMaterialEditor.h"
#include "gui/VirtualTreeItem.h"

#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>
#include <string>

// The splitter starts without a parent whatever is passed: the dock that receives the panel
// becomes its parent.
QtFEMProjPanel::QtFEMProjPanel(QWidget*)
    : QSplitter(), model(nullptr), treeView(nullptr), selectionModel(nullptr), editorFrame(nullptr),
      materialEditor(nullptr), project(nullptr), editorScroll(nullptr)
{
  setOrientation(Qt::Vertical);
  treeView = new QTreeView(this);
  addWidget(treeView);
  editorFrame = new QFrame(this);
  addWidget(editorFrame);
  setContentsMargins(1, 1, 1, 1);
  // Extra height goes to the tree; the editor frame keeps the height it was given.
  setStretchFactor(0, 1);
  setStretchFactor(1, 0);
  editorFrame->setLineWidth(1);
  auto* frameLayout = new QVBoxLayout(editorFrame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
}

QtFEMProjPanel::~QtFEMProjPanel()
{
  // The view goes with the splitter's children, after the model it shows: let go of it first.
  treeView->setModel(nullptr);
  delete model;
}

void QtFEMProjPanel::SetProject(CFEMProject1* newProject)
{
  project = newProject;
  if (model != nullptr)
  {
    if (selectionModel != nullptr)
    {
      disconnect(selectionModel, &QItemSelectionModel::currentChanged, this,
                 &QtFEMProjPanel::OncurrentItemChanged);
    }
    delete model;
    model = nullptr;
    delete selectionModel;
    selectionModel = nullptr;
  }
  if (project != nullptr)
  {
    model = new QtFEMProjModel(project);
  }
  treeView->setModel(model);
  selectionModel = treeView->selectionModel();
  if (selectionModel != nullptr)
  {
    connect(selectionModel, &QItemSelectionModel::currentChanged, this,
            &QtFEMProjPanel::OncurrentItemChanged);
  }
}

void QtFEMProjPanel::OncurrentItemChanged(const QModelIndex& current, const QModelIndex&)
{
  if (model == nullptr)
  {
    return;
  }
  VirtualTreeItem* item = model->ItemFromIndex(current);
  if (item == nullptr)
  {
    return;
  }
  const std::string summary = item->Data(current.row(), 1).toStdString();
  const std::string data = item->Data(current.row(), 0).toStdString();
  std::cout << data << " : " << summary << std::endl;

  if (auto* materials = dynamic_cast<MaterialsVectorItem*>(item))
  {
    const bool wasHidden = materialEditor == nullptr || materialEditor->isHidden();
    if (materialEditor == nullptr)
    {
      // The editor scrolls inside its frame, so that the frame can stay smaller than the
      // editor and leave the tree most of the panel.
      editorScroll = new QScrollArea(editorFrame);
      editorScroll->setFrameShape(QFrame::NoFrame);
      editorScroll->setWidgetResizable(true);
      editorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      materialEditor = new QtMaterialEditor(editorScroll);
      editorScroll->setWidget(materialEditor);
      // A scroll area asks for room for both scroll bars; the first row of the editor is enough.
      editorScroll->setMinimumHeight(materialEditor->GetNamesBox()->sizeHint().height() +
                                     materialEditor->layout()->contentsMargins().top() +
                                     materialEditor->layout()->contentsMargins().bottom());
      editorFrame->layout()->addWidget(editorScroll);
    }
    materialEditor->SetMaterials(materials);
    materialEditor->show();
    editorScroll->show();
    if (wasHidden)
    {
      ShareHeightWithEditor(true);
    }
  }
  else if (materialEditor != nullptr)
  {
    const bool wasShown = !materialEditor->isHidden();
    materialEditor->hide();
    editorScroll->hide();
    if (wasShown)
    {
      ShareHeightWithEditor(false);
    }
  }
  treeView->scrollTo(current);
}

void QtFEMProjPanel::ShareHeightWithEditor(bool editorShown)
{
  const QList<int> current = sizes();
  int total = 0;
  for (int size : current)
  {
    total += size;
  }
  // The editor takes what it asks for up to this share of the panel; the rest scrolls. Chosen
  // so that the tree keeps its header, the current row and a few rows around it.
  const double editorShare = 0.4;
  int frameHeight = 0;
  if (editorShown)
  {
    const int wanted = materialEditor->sizeHint().height() + editorFrame->frameWidth() * 2;
    frameHeight = std::min(wanted, static_cast<int>(total * editorShare));
  }
  setSizes({total - frameHeight, frameHeight});
}
