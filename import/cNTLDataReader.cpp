/*
 * Reads a Patran neutral file packet by packet into a finite-element project. Read requires a
 * title packet (25) and a summary packet (26) first, then dispatches each header's type through
 * ReadPacket until the end packet (99) or the end of input. Nodes are made at once and indexed by
 * ID, while element packets are only recorded, since property and material packets may come after
 * them; BuildElements resolves them at the end through the node, property and material tables,
 * after CheckElementIDs. Shape-function families are cached by name during the build and then
 * handed to the project. Unsupported packets are copied to a log, and every shortfall is reported
 * as a warning after the build.
 */
#include "import/cNTLDataReader.h"

#include "fe/CFEMProject1.h"
#include "fe/CFiniteElementIsoparametricSolid.h"
#include "fe/CMaterialSolid.h"
#include "fe/CNode.h"
#include "fe/CShapeFunctions.h"
#include "fe/CShapeFunctionsFactory.h"
#include "fe/MessageText.h"
#include "import/ByteOrderMark.h"
#include "import/GmshRefusals.h"
#include "logging/Logger.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace
{

// Cleared by the first unsupported packet of the run, which truncates the log; later loads
// append to it, so one run leaves one log of all its loads.
bool firstUnsupportedPacketOfRun = true;

// A relative name, so the log lands in the process's working directory.
const char* const LogFileName = "UnsupportedPkg.log";
const char* const LogSeparator = "\n\n------------------------------------------------"
                                 "------------------------------------------------\n";
const std::string ErrorPrefix = "\nError reading neutral file :";

// The fewest bytes a node or element packet can take (three short lines), so that announced
// counts never reserve more than the rest of the input can hold.
constexpr long long MinimumPacketBytes = 24;
// Reservation cap for input whose size cannot be told.
constexpr std::size_t UnknownSizeReserve = 65536;

// Maps the NTL shape code held in an element's IV to a shape-function family; any other code
// yields null and the element is left out.
const char* FamilyName(int shapeCode)
{
  switch (shapeCode)
  {
  case 3:
    return "Lagrange2D_3";
  case 4:
    return "Lagrange2D_4";
  case 5:
    return "Lagrange3D_4";
  case 8:
    return "Lagrange3D_8";
  default:
    return nullptr;
  }
}

// PID is read as any int: negating the smallest one must not overflow.
int Negated(int value)
{
  // The negation is done in unsigned arithmetic, where it wraps: 5 gives -5, and the smallest int
  // comes back as itself.
  return static_cast<int>(0u - static_cast<unsigned>(value));
}

} // namespace

CMaterial* MakeNtlMaterial(int IV, const NtlMaterialConstants& c)
{
  // IV is the material packet's type. Types other than 1 and 3 make no material; ReadMaterial
  // still records the null under the packet's ID, which later marks that material as of a type not
  // read.
  switch (IV)
  {
  case 1:
    return new CMaterialSolidIsotropic(c[27], c[30]);
  case 3:
    return new CMaterialSolidOrthotropic(c[27], c[28], c[29], c[30], c[31], c[32], c[33], c[34],
                                         c[35]);
  default:
    return nullptr;
  }
}

// One 3 by 1 matrix is reused for every node's coordinates.
cNTLDataReader::cNTLDataReader() : coordinates(3, 1) {}

cNTLDataReader::~cNTLDataReader()
{
  // Only families still in the table are deleted here; HandOverShapeFunctions empties the table
  // once the project owns them.
  for (auto& entry : shapeFunctionTable)
  {
    delete entry.second;
  }
}

cNTLDataReader* CreateNTLDataReader()
{
  return new cNTLDataReader;
}

bool cNTLDataReader::ReadLine()
{
  // The failure left by the previous card must be cleared, or every read of this one would fail at
  // once.
  lineParser.ClearError();
  // The counter advances before the read, so it numbers the line about to be read.
  ++lineCounter;
  if (!lines->Next(currentLine))
  {
    // Nothing of an earlier card can be taken for this one.
    lineParser.SetText(currentLine.data(), 0);
    return false;
  }
  lineParser.SetText(currentLine.data(), currentLine.size());
  return true;
}

int cNTLDataReader::ReadPacketHeader()
{
  if (!ReadLine())
  {
    return 1;
  }
  // Header cards are an I2 type field then I8 fields; a card that does not fit those columns is
  // read free-format.
  lineParser.UseColumns(2, 8, cNTLCardParser::FieldKind::Integer);
  // After a failure, the remaining fields keep their values from the previous header.
  lineParser >> IT >> ID >> IV >> KC >> N1 >> N2 >> N3 >> N4 >> N5;
  // Returns 1 at end of input, 2 for a header that does not parse and 0 otherwise; Read treats the
  // first two differently.
  return lineParser.Failed() ? 2 : 0;
}

void cNTLDataReader::CheckLine()
{
  if (lineParser.Failed())
  {
    throw std::runtime_error("\nError reading neutral file : Bad line nr " +
                             std::to_string(lineCounter) + ": \"" + QuoteForMessage(currentLine) +
                             "\" ");
  }
}

void cNTLDataReader::SkipCards()
{
  SkipCards(KC);
}

void cNTLDataReader::SkipCards(long long count)
{
  // Stops quietly at end of input; the next header read then returns 1.
  for (long long k = 0; k < count; ++k)
  {
    if (!ReadLine())
    {
      return;
    }
  }
}

void cNTLDataReader::Read(std::istream& in)
{
  // The byte-order mark is skipped before the line reader is made over the stream, so the first
  // header starts at its type field.
  SkipByteOrderMark(in);
  input = &in;
  lines.emplace(in);
  // The first two packets must come in this order; anything else is refused before any node or
  // element is read.
  if (ReadPacketHeader() != 0)
  {
    throw std::runtime_error(ErrorPrefix + " first line of file is wrong :\n\n : " + "\"" +
                             QuoteForMessage(currentLine) + "\"");
  }
  if (IT != 25)
  {
    throw std::runtime_error(ErrorPrefix + " wrong type of first package : " + std::to_string(IT) +
                             "  instead of expected : 25 \n");
  }
  ReadPacket();
  if (ReadPacketHeader() != 0)
  {
    throw std::runtime_error(ErrorPrefix + " header of second data package is wrong !!!\n\n ");
  }
  if (IT != 26)
  {
    throw std::runtime_error(ErrorPrefix + " wrong type of second package : " + std::to_string(IT) +
                             "  instead of expected : 26\n");
  }
  ReadPacket();
  // The end packet ends the file: whatever follows it (blank lines, say) is not read.
  while (IT != 99)
  {
    const int status = ReadPacketHeader();
    if (status == 1)
    {
      // End of input without an end packet is accepted; endPacketMet records which way the file
      // ended, for the warnings.
      break;
    }
    if (status == 2)
    {
      throw std::runtime_error(ErrorPrefix + " current line is :" + QuoteForMessage(currentLine));
    }
    ReadPacket();
  }
  endPacketMet = IT == 99;
  // Elements are built only now, when every node, property and material packet has been read; the
  // warnings follow because they count what the build left out.
  BuildElements();
  ReportStatus();
  WarnOfMissingMaterials();
  WarnOfUnsupportedPackets();
  // A later load of this run appends to the same log; what this one wrote must be there first.
  log.Flush();
}

void cNTLDataReader::ReadPacket()
{
  switch (IT)
  {
  // Node, element, material and property packets fill the tables. The types below are skipped by
  // their card count KC, type 17 by exactly two cards, and any type not listed is copied to the
  // log.
  case 1:
    ReadNode();
    break;
  case 2:
    ReadElement();
    break;
  case 3:
    ReadMaterial();
    break;
  case 4:
    ReadProperty();
    break;
  case 5:
  case 10:
  case 15:
  case 16:
  case 18:
  case 19:
    SkipCards();
    break;
  case 17:
    SkipCards(2);
    break;
  case 25:
    ReadTitle();
    break;
  case 26:
    ReadSummary();
    break;
  // The end packet has no cards; Read's loop stops on its type.
  case 99:
    break;
  default:
    ReadUnsupported();
    break;
  }
}

void cNTLDataReader::ReadNode()
{
  // Card 1 holds the three coordinates, in 16-column reals when the card fits that layout.
  ReadLine();
  lineParser.UseColumns(16, 16, cNTLCardParser::FieldKind::Real);
  lineParser >> coordinates(0, 0) >> coordinates(1, 0) >> coordinates(2, 0);
  CheckLine();
  // The header card is the line before the one just read.
  const std::uint32_t headerLine = lineCounter - 1;
  // The node ID maps to nodeCounter, the index the node gets in project->nodes, where MakeElement
  // looks it up.
  const auto entry = nodeTable.try_emplace(static_cast<unsigned>(ID), nodeCounter);
  if (!entry.second)
  {
    // Keeping either node would silently move the elements that meant the other.
    ThrowRepeatedID("node", ID, nodeLines[static_cast<std::size_t>(entry.first->second)],
                    headerLine);
  }
  project->largestCoordinate.Take(coordinates(0, 0), coordinates(1, 0), coordinates(2, 0),
                                  lineCounter, static_cast<std::size_t>(nodeCounter));
  // The node is pushed while the unique_ptr still owns it, so a failing push_back cannot leak it.
  auto node = std::make_unique<CNode>(coordinates);
  node->number = static_cast<unsigned>(nodeCounter);
  project->nodes.push_back(node.get());
  node.release();
  // nodeLines holds each node's header line by index, for the repeated-ID report.
  nodeLines.push_back(headerLine);
  // Card 2 is passed over unread; KC is not consulted, so a node packet is always taken as two
  // cards.
  ReadLine();
  ++nodeCounter;
}

void cNTLDataReader::ReadElement()
{
  ReadLine();
  unsigned short NODES = 0;
  int CONFIG = 0;
  int PID = 0;
  // Card 1 is read free-format: node count, configuration and property ID.
  lineParser >> NODES >> CONFIG >> PID;
  // NODES sizes what follows, so a card 1 that does not parse cannot be let through.
  CheckLine();
  // The negated PID is stored for BuildElements, which uses it as the material number when PID is
  // not positive.
  elementRecords.push_back(ElementRecord{ID, IV, PID, Negated(PID), {}, CONFIG, lineCounter - 1});
  std::vector<unsigned>& nodeIDs = elementRecords.back().nodeIDs;
  // The IDs are stored as they are read: NODES is a hint, the cards are the data.
  nodeIDs.reserve(std::min<std::size_t>(NODES, 10));
  // Ten IDs a card; a free-format card may hold more, and is read until it has no more.
  do
  {
    ReadLine();
    // Each node card is tried in I8 columns; a card that does not fit is read free-format.
    lineParser.UseColumns(8, 8, cNTLCardParser::FieldKind::Integer);
    // At most ten IDs are taken from one card, fewer on the last: NODES 20 takes 10 and 10, NODES
    // 8 takes 8.
    const std::size_t wanted = std::min<std::size_t>(10, NODES - nodeIDs.size());
    unsigned nodeID = 0;
    for (std::size_t k = 0; k < wanted && !lineParser.Failed(); ++k)
    {
      lineParser >> nodeID;
      if (!lineParser.Failed())
      {
        nodeIDs.push_back(nodeID);
      }
    }
    // A card giving fewer IDs than wanted throws, so each pass either adds at least one ID or
    // stops the load; at end of input the empty card fails the same way.
    CheckLine();
    // Only a free-format card can give more than ten; in columns the read past the last field
    // fails and ends the pass.
    while (nodeIDs.size() < NODES && !lineParser.Failed())
    {
      lineParser >> nodeID;
      if (!lineParser.Failed())
      {
        nodeIDs.push_back(nodeID);
      }
    }
  } while (nodeIDs.size() < NODES);
  // KC is not consulted: N1 alone announces the extra card, whatever KC says it counts.
  if (N1 != 0)
  {
    SkipCards(1);
  }
}

void cNTLDataReader::ReadMaterial()
{
  // Constants the cards do not give stay zero.
  NtlMaterialConstants constants{};
  std::size_t filled = 0;
  for (int k = 0; k < KC; ++k)
  {
    if (!ReadLine())
    {
      break;
    }
    lineParser.UseColumns(16, 16, cNTLCardParser::FieldKind::Real);
    // Values fill the array in order across cards; a card that fails partway gives what it read,
    // and the next card continues.
    while (filled < constants.size())
    {
      double value = 0.0;
      lineParser >> value;
      if (lineParser.Failed())
      {
        break;
      }
      constants[filled++] = value;
    }
  }
  if (filled != constants.size())
  {
    std::cerr << "\nWARNING: "
              << "\nReading material nr " << ID << " : number of material constants is " << filled
              << " but should be 96 \n"
              << " !!!\n ";
  }
  // The project owns the material from the start: the elements that point to it are the
  // project's, and a material replaced by a later packet of the same ID goes with it too.
  std::unique_ptr<CMaterial> material(MakeNtlMaterial(IV, constants));
  if (material)
  {
    project->unnamedMaterials.push_back(material.get());
  }
  // The table keeps the null of an unsupported type too; a later packet of the same ID replaces
  // the entry, and the earlier material stays in the project.
  materialTable[ID] = material.release();
}

void cNTLDataReader::ReadProperty()
{
  SkipCards();
  // Only the header is kept: its IV is the material number that elements with this PID get. A
  // repeated ID replaces the entry, and the packet's cards are skipped.
  propertyTable[ID] = PropertyRecord{ID, IV, N1, N2, -1};
}

void cNTLDataReader::ReadTitle()
{
  ReadLine();
  // The whole text of the card, blanks included, becomes the title.
  project->title = currentLine;
}

void cNTLDataReader::ReadSummary()
{
  ReadLine();
  // N1 and N2 are the node and element counts the file announces, used for the reservations and
  // the status reports.
  expectedNodes = N1;
  expectedElements = N2;
  project->nodes.reserve(ReservableEntries(N1));
  const std::size_t elements = ReservableEntries(N2);
  project->elements.reserve(elements);
  elementRecords.reserve(elements);
}

std::size_t cNTLDataReader::ReservableEntries(int count) const
{
  // Caps an announced count by what the remaining bytes could hold. Example: 1000000 announced
  // with 2400 bytes left reserves 2400 / 24 = 100 entries.
  if (count <= 0)
  {
    return 0;
  }
  const std::size_t wanted = static_cast<std::size_t>(count);
  const std::istream::pos_type here = input->tellg();
  // A stream that cannot report its position gets the fixed cap instead.
  if (here == std::istream::pos_type(-1))
  {
    return std::min(wanted, UnknownSizeReserve);
  }
  input->seekg(0, std::ios::end);
  const std::istream::pos_type last = input->tellg();
  // Seeking to the end may set the stream's state; it is cleared and the position restored before
  // the next line is read.
  input->clear();
  input->seekg(here);
  if (last == std::istream::pos_type(-1) || last < here)
  {
    return std::min(wanted, UnknownSizeReserve);
  }
  const long long bytesLeft = static_cast<long long>(last - here);
  return std::min(wanted, static_cast<std::size_t>(bytesLeft / MinimumPacketBytes));
}

void cNTLDataReader::OpenLog()
{
  // The open is tried only once per reader, whether or not it succeeds.
  logOpenTried = true;
  const bool truncate = firstUnsupportedPacketOfRun;
  firstUnsupportedPacketOfRun = false;
  std::string reason;
  if (!log.Open(LogFileName, truncate, reason))
  {
    // A log that cannot be opened does not stop the load; the warning gives the reason.
    AddWarning(std::string("Warning: the log ") + LogFileName +
               " in the working directory was not written: " + reason +
               "; the packets of unsupported types are read past without a copy");
  }
}

void cNTLDataReader::ReadUnsupported()
{
  if (!logOpenTried)
  {
    OpenLog();
  }
  if (unsupportedPackets++ == 0)
  {
    // The header line of the first unsupported packet is kept for the warning.
    firstUnsupportedLine = lineCounter;
  }
  // Each packet is copied as a separator, its header line and its KC cards; copying stops early at
  // end of input.
  log.Write(LogSeparator);
  log.Write(currentLine);
  log.Write("\n");
  for (int k = 0; k < KC; ++k)
  {
    if (!ReadLine())
    {
      break;
    }
    log.Write(currentLine);
    log.Write("\n");
  }
  unsupportedTypes.insert(IT);
}

std::string cNTLDataReader::PlaceOf(std::uint32_t line) const
{
  return " (" + NameOfInput(GetFileName()) + ", line " + std::to_string(line) + ")";
}

void cNTLDataReader::ThrowUnknownKey(long long key, const ElementRecord& record,
                                     const char* what) const
{
  const std::string number = std::to_string(key);
  throw std::invalid_argument("sought key " + number + " not found in the  map: element " +
                              std::to_string(record.ID) + " names " + what + " " + number +
                              ", which no " + what + " packet gives" + PlaceOf(record.line));
}

CFiniteElementIsoparametricSolid* cNTLDataReader::MakeElement(const ElementRecord& record)
{
  // record.IV is the shape code from the element's header.
  const char* familyName = FamilyName(record.IV);
  if (familyName == nullptr)
  {
    Logging::GetLogger() << " element of NTL shape " << record.IV << " "
                         << " not implemented"
                         << " ";
    return nullptr;
  }
  // Families are made once per name and shared by every element of that shape.
  auto entry = shapeFunctionTable.find(familyName);
  std::unique_ptr<CShapeFunctions> created;
  CShapeFunctions* family = nullptr;
  if (entry != shapeFunctionTable.end())
  {
    family = entry->second;
  }
  else
  {
    created.reset(CShapeFunctionsFactory::Create(familyName));
    family = created.get();
  }
  const std::size_t nodeCount = static_cast<std::size_t>(family->GetNumberOfNodes());
  // An element whose node count does not fit its family is left out; a family made just for it is
  // freed with created, so the table holds only families that an element uses.
  if (record.nodeIDs.size() != nodeCount)
  {
    Logging::GetLogger() << " element " << record.ID << " of NTL shape " << record.IV << " "
                         << " with " << record.nodeIDs.size() << " nodes instead of " << nodeCount
                         << " "
                         << " not implemented"
                         << " ";
    return nullptr;
  }
  if (created)
  {
    shapeFunctionTable.emplace(familyName, created.get());
    created.release();
  }
  // elementNodes is a member reused as the node buffer for every element.
  elementNodes.assign(nodeCount, nullptr);
  for (std::size_t i = 0; i < nodeCount; ++i)
  {
    const auto found = nodeTable.find(record.nodeIDs[i]);
    if (found == nodeTable.end())
    {
      ThrowUnknownKey(record.nodeIDs[i], record, "node");
    }
    // The table holds node indices, turned here into the project's node pointers.
    elementNodes[i] = project->nodes[static_cast<std::size_t>(found->second)];
  }
  return new CFiniteElementIsoparametricSolid(elementNodes, family);
}

void cNTLDataReader::ThrowRepeatedID(const char* kind, long long id, std::uint32_t firstLine,
                                     std::uint32_t line) const
{
  throw std::runtime_error(DescribeRepeatedNumber("The " + std::string(kind) + " number " +
                                                      std::to_string(id) + " is given twice",
                                                  kind, GetFileName(), firstLine, line));
}

void cNTLDataReader::CheckElementIDs() const
{
  // Sorted once at the end rather than looked up per packet, so reading allocates nothing
  // per element for it; ties keep file order, so each ID's first two packets lead its run.
  std::vector<std::pair<int, std::size_t>> byID;
  byID.reserve(elementRecords.size());
  for (std::size_t i = 0; i < elementRecords.size(); ++i)
  {
    byID.emplace_back(elementRecords[i].ID, i);
  }
  std::sort(byID.begin(), byID.end());
  // Among all repeated IDs, the one whose second occurrence comes first in the file is reported.
  // Example: IDs 7, 3, 7, 3 at indices 0 to 3 sort to (3,1), (3,3), (7,0), (7,2); run 3's second
  // entry gives index 3 and run 7's gives index 2, so ID 7 is reported with records 0 and 2.
  std::size_t first = 0;
  std::size_t repeat = elementRecords.size();
  for (std::size_t k = 1; k < byID.size(); ++k)
  {
    const bool startsRun = byID[k - 1].first != byID[k].first;
    // Only the second entry of each run counts: an entry two back in the same run means a third or
    // later occurrence.
    if (!startsRun && (k < 2 || byID[k - 2].first != byID[k].first) && byID[k].second < repeat)
    {
      first = byID[k - 1].second;
      repeat = byID[k].second;
    }
  }
  if (repeat < elementRecords.size())
  {
    ThrowRepeatedID("element", elementRecords[repeat].ID, elementRecords[first].line,
                    elementRecords[repeat].line);
  }
}

void cNTLDataReader::BuildElements()
{
  CheckElementIDs();
  // Reserving the full record count keeps the pushes below from reallocating.
  project->elements.reserve(elementRecords.size());
  try
  {
    for (const ElementRecord& record : elementRecords)
    {
      std::unique_ptr<CFiniteElementIsoparametricSolid> element(MakeElement(record));
      if (!element)
      {
        // Only the count and the first left-out record are kept, for the warning.
        if (leftOutElements++ == 0)
        {
          firstLeftOut = static_cast<std::size_t>(&record - elementRecords.data());
        }
        continue;
      }
      CFiniteElementIsoparametricSolid* made = element.get();
      // The project takes the element before its material is looked up, so an exception from the
      // property lookup finds it already owned.
      project->elements.push_back(made);
      element.release();
      // A PID that is not positive names a material directly by its negation: PID -5 means
      // material 5.
      int materialNumber = record.negatedPID;
      if (record.PID > 0)
      {
        const auto property = propertyTable.find(record.PID);
        if (property == propertyTable.end())
        {
          ThrowUnknownKey(record.PID, record, "property");
        }
        // A positive PID goes through its property packet, whose IV names the material.
        materialNumber = property->second.IV;
      }
      const auto material = materialTable.find(materialNumber);
      made->material = material == materialTable.end() ? nullptr : material->second;
      // PID 0 gives material 0, which files use for no material at all: only a material
      // named otherwise and not made is warned of.
      if (made->material == nullptr && materialNumber != 0)
      {
        // try_emplace keeps the first element's line. The flag is true when the material's ID is
        // in the table with a null, that is, a packet of a type not read.
        const auto entry = missingMaterials.try_emplace(
            materialNumber, MissingMaterial{0, record.line, material != materialTable.end()});
        ++entry.first->second.elements;
      }
    }
  }
  catch (...)
  {
    // Elements already in the project point to the families: the project must own them.
    HandOverShapeFunctions();
    throw;
  }
  HandOverShapeFunctions();
}

void cNTLDataReader::HandOverShapeFunctions()
{
  // With the space reserved first, the pushes cannot fail halfway, so no family ends up owned by
  // both the table and the project.
  project->shapeFunctions.reserve(project->shapeFunctions.size() + shapeFunctionTable.size());
  for (auto& entry : shapeFunctionTable)
  {
    project->shapeFunctions.push_back(entry.second);
  }
  // Emptying the table leaves the destructor nothing to delete.
  shapeFunctionTable.clear();
}

void cNTLDataReader::ReportStatus()
{
  // Both counts are compared with the summary; the element count covers only elements that were
  // built.
  if (project->nodes.size() != static_cast<std::size_t>(expectedNodes))
  {
    Logging::GetLogger() << "- status of NTL : Read only " << project->nodes.size() << " "
                         << " nodes, but expected "
                         << " " << expectedNodes << " "
                         << "\n";
  }
  if (project->elements.size() != static_cast<std::size_t>(expectedElements))
  {
    Logging::GetLogger() << "- status of NTL : Read only " << project->elements.size() << " "
                         << " elements, but expected "
                         << " " << expectedElements << " "
                         << "\n";
  }
  WarnOfMissingEntries();
  WarnOfLeftOutElements();
  if (!unsupportedTypes.empty())
  {
    Logging::OstreamProxy statement = Logging::GetLogger()
                                      << "-status of NTL : There where unsupported package types :";
    statement << "{";
    for (const int type : unsupportedTypes)
    {
      statement << type << ", ";
    }
    statement << "}"
              << " "
              << "\n";
  }
}

void cNTLDataReader::WarnOfMissingEntries()
{
  // Whether an end packet was read decides how a shortfall is explained.
  const char* const why =
      endPacketMet ? "the file has no more before its end packet" : "the file ends before the rest";
  const long long nodes = static_cast<long long>(project->nodes.size());
  // Only fewer entries than announced are warned of here; more than announced reaches only the
  // status log.
  if (nodes < expectedNodes)
  {
    AddWarning("Warning: read only " + std::to_string(nodes) + " of " +
               std::to_string(expectedNodes) + " nodes; " + why);
  }
  // Packets the file does not hold are told here; packets read but left out are told apart,
  // since a summary of 0, or one that counts them, says nothing of them.
  const long long records = static_cast<long long>(elementRecords.size());
  if (records < expectedElements)
  {
    AddWarning("Warning: read only " + std::to_string(records) + " of " +
               std::to_string(expectedElements) + " elements; " + why);
  }
}

void cNTLDataReader::WarnOfLeftOutElements()
{
  if (leftOutElements == 0)
  {
    return;
  }
  // firstLeftOut indexes elementRecords, set by BuildElements at the first element MakeElement
  // refused.
  const ElementRecord& first = elementRecords[firstLeftOut];
  const bool one = leftOutElements == 1;
  AddWarning("Warning: " + CountOf(leftOutElements, "element is", "elements are") +
             " left out, of a shape or node count this reader does not read" +
             (one ? ": element " : "; the first is element ") + std::to_string(first.ID) +
             ", of shape " + std::to_string(first.IV) + " with " +
             CountOf(first.nodeIDs.size(), "node", "nodes") + PlaceOf(first.line) +
             ". Shapes 3, 4, 5 and 8 (triangle, quadrilateral, tetrahedron, hexahedron) of 3, "
             "4, 4 and 8 nodes are read");
}

void cNTLDataReader::WarnOfMissingMaterials()
{
  for (const auto& [number, missing] : missingMaterials)
  {
    // typeNotRead tells a material packet of an unread type apart from a material that no packet
    // gives.
    const std::string why = missing.typeNotRead
                                ? ", whose material packet is of a type not read (only 1, "
                                  "isotropic, and 3, orthotropic, are)"
                                : ", which no material packet gives";
    AddWarning("Warning: " + CountOf(missing.elements, "element names", "elements name") +
               " material " + std::to_string(number) + why + PlaceOf(missing.firstLine) +
               (missing.elements == 1 ? "; it has no material"
                                      : "; they have no material, the "
                                        "first at that line"));
  }
}

void cNTLDataReader::WarnOfUnsupportedPackets()
{
  if (unsupportedPackets == 0)
  {
    return;
  }
  std::string types;
  for (const int type : unsupportedTypes)
  {
    types += (types.empty() ? "" : ", ") + std::to_string(type);
  }
  const bool one = unsupportedPackets == 1;
  const std::string where = one ? "), at line " : "), the first at line ";
  // The log is named only when it was opened, since otherwise nothing was copied.
  const std::string fate =
      std::string(one ? "; it was skipped" : "; they were skipped") +
      (log.IsOpen() ? std::string(" and copied to ") + LogFileName + " in the working directory"
                    : std::string());
  AddWarning("Warning: " + TheFile(GetFileName()) + " holds " +
             CountOf(unsupportedPackets, "packet of a type", "packets of types") +
             " this reader does not read (" + types + where + std::to_string(firstUnsupportedLine) +
             fate);
}
