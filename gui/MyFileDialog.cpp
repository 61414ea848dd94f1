#include "gui/MyFileDialog.h"

#include "import/CreateFileCreator.h"

#include <QComboBox>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>

MyFileDialog::MyFileDialog(QMainWindow* parent)
    : QFileDialog(parent, QString(), QString(), QString()), fileTypeBox(nullptr)
{
  // The layout below exists only for Qt's own dialog.
  setOption(QFileDialog::DontUseNativeDialog);
  // The box only offers its three entries: the type read is the selected entry's, so a typed
  // text would be ignored, and an editable box took stray keystrokes into the shown name.
  fileTypeBox = new QComboBox(this);
  fileTypeBox->setEditable(false);
  layout()->addWidget(fileTypeBox);
  connect(fileTypeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &MyFileDialog::filetypeChanged);
  fileTypeBox->addItem(QIcon(), QStringLiteral("Native Korvan format"), NativeFileType);
  fileTypeBox->addItem(QIcon(), QStringLiteral("Gmsh format"), GmshFileType);
  fileTypeBox->addItem(QIcon(), QStringLiteral("Patran NTL format"), PatranFileType);
  fileTypeBox->setCurrentIndex(0);
  setNameFilter(tr("Text files (*.txt);;Molecule data (*.atm);; All Files (*)"));
}

int MyFileDialog::fileType() const
{
  return fileTypeBox->itemData(fileTypeBox->currentIndex(), Qt::UserRole).toInt();
}

void MyFileDialog::filetypeChanged(int) {}
