#pragma once

#include "fe/CDenseMatrix.h"
#include "import/CFEMProjectCreator.h"
#include "import/LineCountingBuffer.h"
#include "import/RegularFileLog.h"
#include "import/cNTLCardParser.h"

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CFiniteElementIsoparametricSolid;
class CMaterial;
class CNode;
class CShapeFunctions;

// The 96 constants of a material packet, c1 at index 0.
using NtlMaterialConstants = std::array<double, 96>;

// Material type 1 gives an isotropic solid (E = c28, nu = c31), type 3 an orthotropic one
// (c28 to c36); any other type gives null. The caller owns the material.
CMaterial* MakeNtlMaterial(int IV, const NtlMaterialConstants& constants);

// Creator of projects read from Patran neutral files: title, nodes and isoparametric solid
// elements with their materials. Packets of types it does not know are copied to
// "UnsupportedPkg.log"; errors are thrown as standard exceptions and end the load.
class cNTLDataReader : public CFEMProjectFileCreator
{
public:
  cNTLDataReader();
  ~cNTLDataReader() override;

  void Read(std::istream& in) override;

  struct PropertyRecord
  {
    int ID;
    // The material number of the property.
    int IV;
    int N1;
    int N2;
    int spare;
  };

  struct ElementRecord
  {
    int ID;
    int IV;
    int PID;
    int negatedPID;
    std::vector<unsigned> nodeIDs;
    int CONFIG;
    // The line of the packet's header card, so that a fault of the record can name it.
    std::uint32_t line;
  };

private:
  bool ReadLine();
  // 0: header read, 1: no more lines, 2: the header card does not parse.
  int ReadPacketHeader();
  void ReadPacket();
  void ReadNode();
  void ReadElement();
  void ReadMaterial();
  void ReadProperty();
  void ReadTitle();
  void ReadSummary();
  void ReadUnsupported();
  void SkipCards();
  void SkipCards(long long count);
  void CheckLine();
  CFiniteElementIsoparametricSolid* MakeElement(const ElementRecord& record);
  // Refuses the first element ID (in file order) that an earlier element packet gave too.
  void CheckElementIDs() const;
  [[noreturn]] void ThrowRepeatedID(const char* kind, long long id, std::uint32_t firstLine,
                                    std::uint32_t line) const;
  void BuildElements();
  void ReportStatus();
  // A warning for the nodes and the elements of which fewer were read than the summary
  // announced, naming what is missing and why.
  void WarnOfMissingEntries();
  // Hands the family objects over to the project, in name order, and empties the table.
  void HandOverShapeFunctions();
  // Room for count entries when the rest of the input can hold them.
  std::size_t ReservableEntries(int count) const;
  // Opens the log for the first unsupported packet of this reader; a warning says why not.
  void OpenLog();
  // " (FILE, line N)": where a record of the file stands.
  std::string PlaceOf(std::uint32_t line) const;
  [[noreturn]] void ThrowUnknownKey(long long key, const ElementRecord& record,
                                    const char* what) const;
  // A warning for the element records MakeElement left out, whatever the summary announced.
  void WarnOfLeftOutElements();
  // Warnings for the elements whose material no packet made, and for the unsupported packets.
  void WarnOfMissingMaterials();
  void WarnOfUnsupportedPackets();

  CDenseMatrix coordinates;
  int IT = 0;
  std::int32_t ID = 0;
  int IV = 0;
  int KC = 0;
  int N1 = 0;
  int N2 = 0;
  int N3 = 0;
  int N4 = 0;
  int N5 = 0;
  std::istream* input = nullptr;
  // Lines of the input, ended by LF, CR LF or a lone CR.
  std::optional<TextLineReader> lines;
  std::string currentLine;
  cNTLCardParser lineParser;
  int expectedNodes = 0;
  int expectedElements = 0;
  int nodeCounter = 0;
  // Whether the packets ended with an end packet rather than with the lines of the file.
  bool endPacketMet = false;
  std::uint32_t lineCounter = 0;
  std::map<unsigned, int> nodeTable;
  // The header line of each node packet, by node position: a node ID given again names both.
  std::vector<std::uint32_t> nodeLines;
  // Not owning: every material is the project's from the moment it is made.
  std::map<int, CMaterial*> materialTable;
  std::map<int, PropertyRecord> propertyTable;
  // Owned until handed over to the project at the end of the load.
  std::map<std::string, CShapeFunctions*> shapeFunctionTable;
  std::vector<ElementRecord> elementRecords;
  RegularFileLog log;
  // Whether this reader has opened (or failed to open) the log; a failed open is not retried.
  bool logOpenTried = false;
  std::set<int> unsupportedTypes;
  std::size_t unsupportedPackets = 0;
  std::uint32_t firstUnsupportedLine = 0;
  // Per material number that no packet made (or made of a type not read): the elements naming
  // it and the line of the first one's packet.
  struct MissingMaterial
  {
    std::size_t elements;
    std::uint32_t firstLine;
    bool typeNotRead;
  };
  std::map<int, MissingMaterial> missingMaterials;
  // The element records of a shape or node count not read, and the position of the first.
  std::size_t leftOutElements = 0;
  std::size_t firstLeftOut = 0;
  // Node list of the element being made, kept to spare an allocation per element.
  std::vector<CNode*> elementNodes;
};

// A new neutral-file reader; the caller owns it.
cNTLDataReader* CreateNTLDataReader();
