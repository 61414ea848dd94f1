#pragma once

#include "gui/VirtuaTreeModel.h"

class CFEMProject1;

// The project tree: nodes, elements and materials of one project, which must outlive the model.
class QtFEMProjModel : public VirtuaTreeModel
{
  Q_OBJECT

public:
  explicit QtFEMProjModel(CFEMProject1* project);
};
