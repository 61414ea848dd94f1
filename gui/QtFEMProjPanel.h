#pragma once

#include <QSplitter>

class CFEMProject1;
class QFrame;
class QItemSelectionModel;
class QModelIndex;
class QScrollArea;
class QTreeView;
class QtFEMProjModel;
class QtMaterialEditor;

// The project tree above a frame that holds the material editor while a material is current.
class QtFEMProjPanel : public QSplitter
{
  Q_OBJECT

public:
  // Made without a parent: the dock that takes the panel becomes its parent.
  explicit QtFEMProjPanel(QWidget* parent = nullptr);
  ~QtFEMProjPanel() override;

  // Replaces the whole tree; null empties it. The project must outlive the tree.
  void SetProject(CFEMProject1* project);

  QTreeView* GetTreeView() const { return treeView; }
  QtFEMProjModel* GetModel() const { return model; }
  // Null until a material row first becomes current; it scrolls inside the editor frame.
  QtMaterialEditor* GetMaterialEditor() const { return materialEditor; }

protected slots:
  void OncurrentItemChanged(const QModelIndex& current, const QModelIndex& previous);

private:
  // Gives the editor frame its share of the height when the editor shows, all of it back to
  // the tree when the editor hides.
  void ShareHeightWithEditor(bool editorShown);

  QtFEMProjModel* model;
  QTreeView* treeView;
  QItemSelectionModel* selectionModel;
  QFrame* editorFrame;
  QtMaterialEditor* materialEditor;
  CFEMProject1* project;
  // Holds the material editor inside the editor frame.
  QScrollArea* editorScroll;
};
