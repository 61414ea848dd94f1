#pragma once

#include "import/CFEMProjectCreator.h"

#include <istream>
#include <memory>

class DataFieldBuilder;
class ElementVectorBuilder;
class MeshFileGrammar;
class NodeVectorBuilder;

// The creator of projects read from Gmsh MSH 2 ASCII files: nodes, isoparametric solid
// elements and data fields, nothing else. Its three builders fill the project as the mesh
// grammar reads the file.
class cKorvanProjectBuilder_GMSH : public CFEMProjectFileCreator
{
public:
  cKorvanProjectBuilder_GMSH();
  ~cKorvanProjectBuilder_GMSH() override;

  // Parses everything from the stream's position to its end. A syntax error throws
  // std::runtime_error with the report of where it lies; the builders' exceptions pass
  // through. The verdict goes to standard output; a parse that stopped before the end adds a
  // warning naming where, and what was left unread.
  void Read(std::istream& in) override;

  NodeVectorBuilder* GetNodeBuilder() const { return nodeBuilder.get(); }
  ElementVectorBuilder* GetElementBuilder() const { return elementBuilder.get(); }
  DataFieldBuilder* GetDataFieldBuilder() const { return dataFieldBuilder.get(); }

private:
  // Throws the report of a misshapen record line before the record the grammar read last, if
  // there is one: records shift past such a line, and fail or are refused later.
  void ThrowMisshapenLineBefore(const MeshFileGrammar& grammar, const char* begin,
                                const char* end) const;

  std::unique_ptr<NodeVectorBuilder> nodeBuilder;
  std::unique_ptr<ElementVectorBuilder> elementBuilder;
  std::unique_ptr<DataFieldBuilder> dataFieldBuilder;
};

// A new Gmsh creator, owned by the caller.
cKorvanProjectBuilder_GMSH* CreateProjectBuilder_GMSH();
