/*
 * A tree model whose root item wraps the given project.
 */
#include "gui/QtFEMProjModel.h"

#include "gui/VirtualTreeItem.h"

QtFEMProjModel::QtFEMProjModel(CFEMProject1* project)
    : VirtuaTreeModel(new RootFemProjItem(project))
{
}
