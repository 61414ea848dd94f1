#pragma once

#include <QFileDialog>

class QComboBox;
class QMainWindow;

// The open-file dialog with a choice of file type below Qt's own widgets.
class MyFileDialog : public QFileDialog
{
  Q_OBJECT

public:
  explicit MyFileDialog(QMainWindow* parent);

  // 0 native text format, 1 Gmsh, 2 Patran neutral: the selected entry's type.
  int fileType() const;

  QComboBox* GetFileTypeBox() const { return fileTypeBox; }

protected slots:
  virtual void filetypeChanged(int index);

private:
  QComboBox* fileTypeBox;
};
