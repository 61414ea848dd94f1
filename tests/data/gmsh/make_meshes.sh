#!/usr/bin/env bash
# Writes the small Gmsh MSH 2 meshes the import tests read, with gmsh 4.8 (python3-gmsh), and
# beside each mesh NAME.msh a file NAME.expected with what gmsh itself reports after reading
# the mesh back: node count and coordinate sum, element count per type, and per data view its
# kind, name, component count, entity count, value sum and first entity.
# tet_region carries views on one of its two volumes only, as a user post-processing a region
# writes them: the view's node and element tags are a subset, numbered anywhere in the mesh.
# tet_probe holds 300 steps of a view on three of its nodes, and tet_fields_cut is tet_fields
# cut short inside its element data; tet_nan has nan at every fourth node of its node view.
# Usage: tests/data/gmsh/make_meshes.sh   (writes into the script's own folder)
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 - <<'PY'
import gmsh

def start(name):
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)
    gmsh.model.add(name)

def box(size):
    tag = gmsh.model.occ.addBox(0, 0, 0, 1, 1, 1)
    gmsh.model.occ.synchronize()
    gmsh.option.setNumber("Mesh.CharacteristicLengthMin", size)
    gmsh.option.setNumber("Mesh.CharacteristicLengthMax", size)
    return tag

def square(size):
    tag = gmsh.model.occ.addRectangle(0, 0, 0, 2, 1)
    gmsh.model.occ.synchronize()
    gmsh.option.setNumber("Mesh.CharacteristicLengthMin", size)
    gmsh.option.setNumber("Mesh.CharacteristicLengthMax", size)
    return tag

def transfinite(dim, tag, points):
    for curve in gmsh.model.getEntities(1):
        gmsh.model.mesh.setTransfiniteCurve(curve[1], points)
    if dim == 3:
        for face in gmsh.model.getBoundary([(3, tag)], combined=False):
            gmsh.model.mesh.setTransfiniteSurface(face[1])
            gmsh.model.mesh.setRecombine(2, face[1])
        gmsh.model.mesh.setTransfiniteVolume(tag)
    else:
        gmsh.model.mesh.setTransfiniteSurface(tag)
        gmsh.model.mesh.setRecombine(2, tag)

def add_views(volume):
    # One view of each data kind; only the mesh's own node and element tags are named.
    nodes, coords, _ = gmsh.model.mesh.getNodes()
    _, element_tags, _ = gmsh.model.mesh.getElements(3, volume)
    elements = list(element_tags[0])
    temperature = gmsh.view.add("temperature")
    gmsh.view.addModelData(temperature, 0, gmsh.model.getCurrent(), "NodeData", list(nodes),
                           [[coords[3 * i] + 2 * coords[3 * i + 1] + 4 * coords[3 * i + 2]]
                            for i in range(len(nodes))], time=0.5)
    corner = gmsh.view.add("corner")
    gmsh.view.addModelData(corner, 0, gmsh.model.getCurrent(), "ElementNodeData", elements,
                           [[0.25 * k for k in range(4)] for _ in elements])
    flux = gmsh.view.add("flux")
    gmsh.view.addModelData(flux, 0, gmsh.model.getCurrent(), "ElementData", elements,
                           [[float(tag), -1.5, 0.125 * tag] for tag in elements])
    return [temperature, corner, flux]

def region_views(volume):
    # Nodes of the volume with its boundary; nodes on shared curves come once per entity.
    tags, coords, _ = gmsh.model.mesh.getNodes(3, volume, includeBoundary=True)
    position = {}
    for i, tag in enumerate(tags):
        position.setdefault(int(tag), i)
    nodes = sorted(position)
    _, element_tags, _ = gmsh.model.mesh.getElements(3, volume)
    elements = [int(tag) for tag in element_tags[0]]
    temperature = gmsh.view.add("temperature")
    gmsh.view.addModelData(temperature, 0, gmsh.model.getCurrent(), "NodeData", nodes,
                           [[coords[3 * position[n]] + 2 * coords[3 * position[n] + 1] +
                             4 * coords[3 * position[n] + 2]] for n in nodes], time=0.5)
    heat = gmsh.view.add("heat")
    gmsh.view.addModelData(heat, 0, gmsh.model.getCurrent(), "ElementData", elements,
                           [[0.5 * k] for k in range(len(elements))])
    return [temperature, heat]

def write(name, views=()):
    gmsh.model.mesh.generate(gmsh.model.getDimension())
    gmsh.write(name + ".msh")
    if views:
        gmsh.option.setNumber("PostProcessing.SaveMesh", 0)
        for view in views(gmsh.model.getEntities(3)[0][1]):
            gmsh.view.write(view, name + ".msh", True)
    gmsh.finalize()

def report(name):
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.open(name + ".msh")
    lines = []
    tags, coords, _ = gmsh.model.mesh.getNodes()
    lines.append("nodes %d %.17g" % (len(tags), sum(coords)))
    types, element_tags, _ = gmsh.model.mesh.getElements()
    counts = {}
    for element_type, tags_of_type in zip(types, element_tags):
        counts[element_type] = counts.get(element_type, 0) + len(tags_of_type)
    for element_type in sorted(counts):
        lines.append("elements %d %d" % (element_type, counts[element_type]))
    for index, view in enumerate(gmsh.view.getTags()):
        kind, entities, data, _, components = gmsh.view.getModelData(view, 0)
        view_name = gmsh.option.getString("View[%d].Name" % index)
        total = sum(sum(values) for values in data)
        lines.append("view %s %s %d %d %.17g %d %s" % (
            kind, view_name, components, len(entities), total, entities[0],
            " ".join("%.17g" % v for v in data[0])))
    gmsh.finalize()
    with open(name + ".expected", "w") as out:
        out.write("\n".join(lines) + "\n")

# Tetrahedra with their boundary triangles.
start("tet_box")
volume = box(0.5)
gmsh.model.addPhysicalGroup(3, [volume], 1)
gmsh.model.addPhysicalGroup(2, [s[1] for s in gmsh.model.getEntities(2)], 2)
write("tet_box")
report("tet_box")

# Transfinite, recombined hexahedra.
start("hex_box")
volume = box(1.0)
transfinite(3, volume, 4)
gmsh.model.addPhysicalGroup(3, [volume], 1)
write("hex_box")
report("hex_box")

# A triangle surface.
start("tri_plate")
surface = square(0.4)
gmsh.model.addPhysicalGroup(2, [surface], 1)
write("tri_plate")
report("tri_plate")

# A transfinite, recombined quadrilateral surface.
start("quad_plate")
surface = square(1.0)
transfinite(2, surface, 5)
gmsh.model.addPhysicalGroup(2, [surface], 1)
write("quad_plate")
report("quad_plate")

# Tetrahedra with node data, element-node data and element data from views.
start("tet_fields")
volume = box(0.7)
gmsh.model.addPhysicalGroup(3, [volume], 1)
write("tet_fields", add_views)
report("tet_fields")

# Two tetrahedral volumes side by side, with a node view and an element view on the first.
start("tet_region")
gmsh.model.occ.addBox(0, 0, 0, 1, 1, 1)
gmsh.model.occ.addBox(1, 0, 0, 1, 1, 1)
gmsh.model.occ.fragment([(3, 1)], [(3, 2)])
gmsh.model.occ.synchronize()
gmsh.option.setNumber("Mesh.CharacteristicLengthMin", 0.3)
gmsh.option.setNumber("Mesh.CharacteristicLengthMax", 0.3)
gmsh.model.addPhysicalGroup(3, [v[1] for v in gmsh.model.getEntities(3)], 1)
gmsh.model.mesh.generate(3)
gmsh.write("tet_region.msh")
gmsh.option.setNumber("PostProcessing.SaveMesh", 0)
for view in region_views(gmsh.model.getEntities(3)[0][1]):
    gmsh.view.write(view, "tet_region.msh", True)
gmsh.finalize()
report("tet_region")
# A probe: 300 time steps of a view on three nodes of a 346-node mesh, one node-data section
# per step, as gmsh writes a time series of a few points.
start("tet_probe")
volume = box(0.19)
gmsh.model.addPhysicalGroup(3, [volume], 1)
gmsh.model.mesh.generate(3)
gmsh.write("tet_probe.msh")
probe = gmsh.view.add("probe")
for step in range(300):
    gmsh.view.addModelData(probe, step, gmsh.model.getCurrent(), "NodeData", [5, 100, 300],
                           [[0.5 * step + k] for k in range(3)], time=0.01 * step)
gmsh.option.setNumber("PostProcessing.SaveMesh", 0)
gmsh.view.write(probe, "tet_probe.msh", True)
gmsh.finalize()
report("tet_probe")
# A node view that gmsh writes with nan at every fourth node, where the values are undefined.
start("tet_nan")
volume = box(0.5)
gmsh.model.addPhysicalGroup(3, [volume], 1)
gmsh.model.mesh.generate(3)
gmsh.write("tet_nan.msh")
nodes, coords, _ = gmsh.model.mesh.getNodes()
temperature = gmsh.view.add("temperature")
gmsh.view.addModelData(temperature, 0, gmsh.model.getCurrent(), "NodeData", list(nodes),
                       [[float("nan")] if i % 4 == 0 else
                        [coords[3 * i] + 2 * coords[3 * i + 1] + 4 * coords[3 * i + 2]]
                        for i in range(len(nodes))])
gmsh.option.setNumber("PostProcessing.SaveMesh", 0)
gmsh.view.write(temperature, "tet_nan.msh", True)
gmsh.finalize()
report("tet_nan")
PY
# tet_fields cut inside its element data: what was read is kept, the rest is warned about.
head -n 500 tet_fields.msh > tet_fields_cut.msh
ls -l ./*.msh ./*.expected
