#include "gui/QtFEMProjPanel.h"

#include "gui/QtFEMProjModel.h"
#include "gui/QtMaterialEditor.h"
#include "gui/VirtualTreeItem.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <iostream>
#include <string>

// The splitter starts without a parent whatever is passed: the dock that receives the panel
// becomes its parent.
QtFEMProjPanel::QtFEMProjPanel(QWidget*)
    : QSplitter(), model(nullptr), treeView(nullptr), selectionModel(nullptr), editorFrame(nullptr),
      materialEditor(nullptr), project(nullptr)
{
  setOrientation(Qt::Vertical);
  treeView = new QTreeView(this);
  addWidget(treeView);
  editorFrame = new QFrame(this);
  addWidget(editorFrame);
  setContentsMargins(1, 1, 1, 1);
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
    if (materialEditor == nullptr)
    {
      materialEditor = new QtMaterialEditor(editorFrame);
      editorFrame->layout()->addWidget(materialEditor);
    }
    materialEditor->SetMaterials(materials);
    materialEditor->show();
  }
  else if (materialEditor != nullptr)
  {
    materialEditor->hide();
  }
}
