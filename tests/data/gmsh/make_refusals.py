#!/usr/bin/python3
"""Writes the plates that the Gmsh reader refuses, as gmsh itself writes them: MSH 4.1, binary
MSH 2.2, MSH 2.2 with a named physical group, and MSH 2.2 saved without physical groups.
Usage: tests/data/gmsh/make_refusals.py   (writes into the script's own folder)"""
import os

import gmsh


def plate(named_group, physical_group=True):
    gmsh.model.add("plate")
    gmsh.model.occ.addRectangle(0, 0, 0, 2, 1)
    gmsh.model.occ.synchronize()
    if physical_group:
        tag = gmsh.model.addPhysicalGroup(2, [1])
        if named_group:
            gmsh.model.setPhysicalName(2, tag, "plate")
    gmsh.option.setNumber("Mesh.CharacteristicLengthMin", 1.0)
    gmsh.option.setNumber("Mesh.CharacteristicLengthMax", 1.0)
    gmsh.model.mesh.generate(2)


def write(name, version, binary, named_group=False, physical_group=True):
    gmsh.clear()
    plate(named_group, physical_group)
    gmsh.option.setNumber("Mesh.MshFileVersion", version)
    gmsh.option.setNumber("Mesh.Binary", 1 if binary else 0)
    gmsh.write(name)


os.chdir(os.path.dirname(os.path.abspath(__file__)))
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
write("plate_msh41.msh", 4.1, False)
write("plate_binary.msh", 2.2, True)
write("plate_named_group.msh", 2.2, False, named_group=True)
write("plate_no_groups.msh", 2.2, False, physical_group=False)
gmsh.finalize()
