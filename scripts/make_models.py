"""Builds the game's low-poly models and exports each as a glTF binary (.glb).

Run inside Blender in background mode (scripts/make_models does that):
    blender -b --factory-startup -P scripts/make_models.py -- OUTPUT_DIR

Every part is the convex hull of a few points, so faces always point outwards and the
shapes stay faceted and light. Points are written in the game's frame (x right, y up,
z forward, metres) and turned into Blender's frame here; the exporter turns them into
glTF's and the game's loader back into its own. The output is deterministic: seeded
random numbers only.

Node names are what the game looks up: vehicles have "Body", "WheelFL", "WheelFR",
"WheelRL", "WheelRR" (centred on the wheel hub, axle along x) and an "Exhaust" marker;
the police vehicle's siren lamps are "LampRed" and "LampBlue"; the arches have
"PostLeft", "PostRight" and "Banner" authored around their own origins so the game can
space and stretch them for any gate size.
"""

import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Vector

TAU = 2.0 * math.pi


# [Section] Colours and materials ---------------------------------------------------------


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


# name: (sRGB colour, roughness, emission strength as a share of the colour)
PALETTE = {
    "Bark": ((0.40, 0.27, 0.17), 0.95, 0),
    "BarkLight": ((0.86, 0.84, 0.78), 0.9, 0),
    "PineGreen": ((0.16, 0.42, 0.22), 0.9, 0),
    "PineGreenLight": ((0.24, 0.52, 0.25), 0.9, 0),
    "LeafGreen": ((0.36, 0.58, 0.22), 0.9, 0),
    "LeafYellow": ((0.62, 0.68, 0.24), 0.9, 0),
    "Stone": ((0.55, 0.53, 0.50), 0.95, 0),
    "StoneDark": ((0.42, 0.40, 0.38), 0.95, 0),
    "Moss": ((0.34, 0.46, 0.24), 0.95, 0),
    "Wood": ((0.60, 0.43, 0.26), 0.9, 0),
    "WoodDark": ((0.40, 0.28, 0.17), 0.9, 0),
    "Plank": ((0.70, 0.53, 0.33), 0.9, 0),
    "RoofRed": ((0.66, 0.22, 0.18), 0.8, 0),
    "RoofSlate": ((0.30, 0.33, 0.38), 0.8, 0),
    "Plaster": ((0.92, 0.88, 0.80), 0.9, 0),
    "WindowGlass": ((0.32, 0.48, 0.58), 0.2, 0),
    "DoorGreen": ((0.20, 0.38, 0.30), 0.8, 0),
    "Brick": ((0.56, 0.30, 0.24), 0.9, 0),
    "Amber": ((1.00, 0.69, 0.13), 0.5, 0.25),
    "AmberDark": ((0.55, 0.34, 0.05), 0.6, 0),
    "FinishWhite": ((0.95, 0.95, 0.95), 0.6, 0.1),
    "FinishDark": ((0.12, 0.12, 0.14), 0.6, 0),
    "PostGrey": ((0.75, 0.77, 0.80), 0.4, 0),
    "KeyGold": ((0.98, 0.80, 0.25), 0.25, 0.35),
    "ArrowAmber": ((1.00, 0.69, 0.13), 0.5, 0.55),
    "ArrowEdge": ((0.55, 0.30, 0.02), 0.6, 0.2),
    "BonusGreen": ((0.23, 0.70, 0.45), 0.4, 0.4),
    "BonusFace": ((0.95, 0.95, 0.95), 0.5, 0.3),
    "Dark": ((0.12, 0.12, 0.14), 0.7, 0),
    "Wool": ((0.92, 0.90, 0.86), 1.0, 0),
    "SheepFace": ((0.16, 0.14, 0.13), 0.9, 0),
    # Vehicles
    "PaintPickup": ((0.80, 0.26, 0.18), 0.35, 0),
    "PaintJeep": ((0.36, 0.47, 0.27), 0.5, 0),
    "PaintPolice": ((0.12, 0.16, 0.30), 0.3, 0),
    "PaintPoliceWhite": ((0.92, 0.92, 0.94), 0.3, 0),
    "PaintBuggy": ((0.98, 0.72, 0.15), 0.35, 0),
    "PaintMonster": ((0.45, 0.18, 0.62), 0.3, 0),
    "Canvas": ((0.62, 0.55, 0.40), 0.95, 0),
    "Trim": ((0.15, 0.15, 0.17), 0.7, 0),
    "Chrome": ((0.78, 0.80, 0.83), 0.15, 0),
    "VehicleGlass": ((0.18, 0.24, 0.30), 0.1, 0),
    "Headlight": ((1.00, 0.96, 0.82), 0.2, 0.8),
    "Taillight": ((0.85, 0.08, 0.08), 0.3, 0.6),
    "Indicator": ((1.00, 0.55, 0.08), 0.3, 0.5),
    "SirenRed": ((0.90, 0.10, 0.12), 0.3, 0.6),
    "SirenBlue": ((0.10, 0.25, 0.95), 0.3, 0.6),
    "Tyre": ((0.09, 0.09, 0.10), 0.95, 0),
    "RimSilver": ((0.72, 0.73, 0.75), 0.3, 0),
    "RimBlack": ((0.20, 0.20, 0.22), 0.5, 0),
    "RimGold": ((0.85, 0.66, 0.22), 0.3, 0),
    "Spring": ((0.85, 0.20, 0.18), 0.4, 0),
    "Seat": ((0.18, 0.16, 0.15), 0.9, 0),
    "EngineGrey": ((0.45, 0.46, 0.48), 0.5, 0),
}


def material(name):
    found = bpy.data.materials.get(name)
    if found:
        return found
    rgb, roughness, emission = PALETTE[name]
    lin = [srgb_to_linear(c) for c in rgb]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    m.use_backface_culling = True  # exported as single-sided
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*lin, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    if emission > 0:
        bsdf.inputs["Emission"].default_value = (*[c * emission for c in lin], 1.0)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return m


# [Section] Parts: nodes made of convex hulls ----------------------------------------------


def to_blender(p):
    """Game frame (x right, y up, z forward) to Blender's (x, y, z up), facing -y."""
    return Vector((-p[0], -p[2], p[1]))


class Node:
    """One named node of the model: a mesh built from hulls, a position, children."""

    def __init__(self, name, at=(0, 0, 0), parent=None):
        self.name = name
        self.at = at
        self.parent = parent
        self.bm = bmesh.new()
        self.materials = []
        self.children = []
        if parent:
            parent.children.append(self)

    def child(self, name, at=(0, 0, 0)):
        return Node(name, at, self)

    def hull(self, points, mat):
        if mat not in self.materials:
            self.materials.append(mat)
        index = self.materials.index(mat)
        tmp = bmesh.new()
        verts = [tmp.verts.new(to_blender(p)) for p in points]
        res = bmesh.ops.convex_hull(tmp, input=verts, use_existing_faces=False)
        loose = list({g for g in res["geom_interior"] + res["geom_unused"] if isinstance(g, bmesh.types.BMVert)})
        if loose:
            bmesh.ops.delete(tmp, geom=loose, context="VERTS")
        bmesh.ops.dissolve_limit(tmp, angle_limit=0.0005, verts=tmp.verts[:], edges=tmp.edges[:])
        bmesh.ops.recalc_face_normals(tmp, faces=tmp.faces[:])
        remap = {}
        for v in tmp.verts:
            remap[v] = self.bm.verts.new(v.co)
        for f in tmp.faces:
            nf = self.bm.faces.new([remap[v] for v in f.verts])
            nf.material_index = index
            nf.smooth = False
        tmp.free()
        return self

    # Shapes, all in the node's own frame.
    def box(self, center, size, mat):
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        pts = [(cx + sx * hx, cy + sy * hy, cz + sz * hz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        return self.hull(pts, mat)

    def slab(self, bottom, top, mat):
        """Hull of two horizontal rectangles: bottom and top are (y, x0, x1, z0, z1)."""
        pts = []
        for y, x0, x1, z0, z1 in (bottom, top):
            pts += [(x0, y, z0), (x1, y, z0), (x0, y, z1), (x1, y, z1)]
        return self.hull(pts, mat)

    def cylinder(self, a, b, radius, mat, segments=12, radius_b=None):
        """Between points a and b; radius_b makes a cone frustum (0 for a cone)."""
        rb = radius if radius_b is None else radius_b
        av, bv = Vector(a), Vector(b)
        axis = (bv - av).normalized()
        helper = Vector((0, 1, 0)) if abs(axis.y) < 0.9 else Vector((1, 0, 0))
        u = axis.cross(helper).normalized()
        v = axis.cross(u).normalized()
        pts = []
        for i in range(segments):
            t = TAU * (i + 0.5) / segments
            d = u * math.cos(t) + v * math.sin(t)
            pts.append(tuple(av + d * radius))
            if rb > 1e-6:
                pts.append(tuple(bv + d * rb))
        if rb <= 1e-6:
            pts.append(tuple(bv))
        return self.hull(pts, mat)

    def blob(self, center, radii, mat, count=18, seed=1, jitter=0.18):
        """A faceted lump: points on a squashed sphere, pushed in and out at random."""
        rnd = random.Random(seed)
        pts = []
        for i in range(count):
            # Fibonacci sphere, so the facets come out even.
            y = 1 - 2 * (i + 0.5) / count
            r = math.sqrt(max(0.0, 1 - y * y))
            t = i * 2.399963
            k = 1 + rnd.uniform(-jitter, jitter)
            pts.append((center[0] + math.cos(t) * r * radii[0] * k, center[1] + y * radii[1] * k,
                        center[2] + math.sin(t) * r * radii[2] * k))
        return self.hull(pts, mat)


def build(root, path):
    """Turns the node tree into Blender objects and writes one .glb."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    for m in list(bpy.data.materials):
        bpy.data.materials.remove(m)
    collection = bpy.context.scene.collection

    def make(node, parent_obj):
        mesh = None
        if len(node.bm.faces):
            mesh = bpy.data.meshes.new(node.name)
            node.bm.to_mesh(mesh)
            for name in node.materials:
                mesh.materials.append(material(name))
        node.bm.free()
        obj = bpy.data.objects.new(node.name, mesh)
        collection.objects.link(obj)
        obj.location = to_blender(node.at)
        if parent_obj:
            obj.parent = parent_obj
        for c in node.children:
            make(c, obj)

    make(root, None)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=False,
                              export_texcoords=False, export_normals=True, export_colors=False,
                              export_cameras=False, export_lights=False, export_animations=False,
                              export_extras=False)


# [Section] Wheels -------------------------------------------------------------------------


def wheel(node, radius, width, rim_mat, segments=16, spokes=5):
    """Tyre with staggered tread blocks and a spoked rim; axle along x, centred."""
    hw = width / 2
    core = radius * 0.9
    node.cylinder((-hw, 0, 0), (hw, 0, 0), core, "Tyre", segments)
    step = TAU / segments
    for i in range(segments):
        a0, a1 = i * step + step * 0.12, i * step + step * 0.88
        # Alternate blocks cover the left and the right half with an overlap: a zig-zag tread.
        x0, x1 = (-hw, hw * 0.25) if i % 2 == 0 else (-hw * 0.25, hw)
        pts = []
        for a in (a0, a1):
            for r in (core - 0.01, radius):
                for x in (x0, x1):
                    shrink = 0.0 if r < radius else width * 0.04
                    xx = max(min(x, hw - shrink), -hw + shrink)
                    pts.append((xx, math.sin(a) * r, math.cos(a) * r))
        node.hull(pts, "Tyre")
    rim_r = radius * 0.6
    node.cylinder((-hw * 0.92, 0, 0), (hw * 0.92, 0, 0), rim_r, rim_mat, 12)
    node.cylinder((-hw * 1.02, 0, 0), (hw * 1.02, 0, 0), radius * 0.17, "Chrome", 8)
    for side in (-1, 1):
        x = side * hw * 0.93
        for k in range(spokes):
            a = TAU * k / spokes
            c, s = math.cos(a), math.sin(a)
            # A spoke: a thin wedge from the hub to the rim's edge, proud of the rim face.
            w = radius * 0.07
            pts = []
            for r in (radius * 0.15, rim_r * 0.97):
                for off in (-w, w):
                    for dx in (0, side * 0.03):
                        pts.append((x + dx, s * r + c * off, c * r - s * off))
            node.hull(pts, rim_mat)


def wheels(root, track, wheelbase, radius, width, rim_mat, segments=16, spokes=5):
    for name, sx, sz in (("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)):
        w = root.child(name, (sx * track / 2, radius, sz * wheelbase / 2))
        wheel(w, radius, width, rim_mat, segments, spokes)


def arched_sides(body, paint, x0, x1, z_rear, z_front, y_bottom, y_top, arches):
    """A body block with a notch over each wheel: convex segments between and above the
    arches. arches: (z centre, half length of the opening, y of the arch top)."""
    cuts = sorted(arches)
    z = z_rear
    for zc, half, top in cuts:
        if zc - half > z:
            # Sloped ends make the openings read as arches rather than square holes.
            body.hull([(x, y, zz) for x in (x0, x1) for y, zz in
                       ((y_bottom, z), (y_top, z), (y_bottom, zc - half - 0.08), (top, zc - half),
                        (y_top, zc - half))], paint)
        body.slab((top, x0, x1, zc - half, zc + half), (y_top, x0, x1, zc - half, zc + half), paint)
        z = zc + half
    if z_front > z:
        last_half = cuts[-1][1]
        last_top = cuts[-1][2]
        body.hull([(x, y, zz) for x in (x0, x1) for y, zz in
                   ((y_bottom, z + 0.08), (last_top, z), (y_top, z), (y_bottom, z_front), (y_top, z_front))], paint)
        del last_half


def lights(body, z_front, z_rear, y_front, y_rear, x_front, x_rear, size=(0.3, 0.16), rear_size=(0.22, 0.18)):
    for s in (-1, 1):
        body.box((s * x_front, y_front, z_front), (size[0], size[1], 0.06), "Headlight")
        body.box((s * x_rear, y_rear, z_rear), (rear_size[0], rear_size[1], 0.06), "Taillight")


# [Section] Vehicles ------------------------------------------------------------------------
# Sizes follow each vehicle's driving data (track, wheelbase, wheel radius and width), so the
# wheels sit where the physics puts them.


def pickup():
    root = Node("Pickup")
    b = root.child("Body")
    paint = "PaintPickup"
    track, wb, r, w = 1.7, 3.0, 0.44, 0.32
    hw = 0.97
    arch_top = r * 2 + 0.12
    arched_sides(b, paint, -hw, hw, -2.4, 2.35, 0.62, 1.18,
                 [(-wb / 2, r + 0.14, arch_top), (wb / 2, r + 0.14, arch_top)])
    # Hood and front, sloping down to the grille.
    b.slab((1.18, -hw, hw, 0.75, 2.35), (1.3, -hw * 0.96, hw * 0.96, 0.75, 2.2), paint)
    b.box((0, 0.95, 2.37), (1.5, 0.34, 0.06), "Trim")  # grille
    # Cab with a raked windscreen.
    b.hull([(x, y, z) for x in (-hw * 0.95, hw * 0.95) for y, z in ((1.18, -0.5), (1.18, 0.8))] +
           [(x, 1.98, z) for x in (-hw * 0.86, hw * 0.86) for z in (-0.45, 0.25)], paint)
    b.hull([(x, y, z) for x in (-hw * 0.8, hw * 0.8) for y, z in ((1.34, 0.79), (1.92, 0.3), (1.34, 0.76), (1.9, 0.27))],
           "VehicleGlass")
    for s in (-1, 1):
        b.hull([(s * hw * 0.955, y, z) for y, z in ((1.36, -0.35), (1.36, 0.62), (1.88, -0.32), (1.88, 0.22))] +
               [(s * hw * 0.9, y, z) for y, z in ((1.36, -0.35), (1.36, 0.62), (1.88, -0.32), (1.88, 0.22))],
               "VehicleGlass")
        b.box((s * (hw + 0.08), 1.45, 0.62), (0.12, 0.14, 0.18), "Trim")  # mirrors
        # Bed walls.
        b.box((s * (hw - 0.05), 1.42, -1.47), (0.1, 0.48, 1.86), paint)
    b.hull([(x, y, -0.5) for x in (-hw * 0.8, hw * 0.8) for y in (1.4, 1.88)] +
           [(x, y, -0.47) for x in (-hw * 0.8, hw * 0.8) for y in (1.4, 1.88)], "VehicleGlass")
    b.box((0, 1.2, -1.47), (hw * 1.8, 0.06, 1.86), "Trim")  # bed floor liner
    b.box((0, 1.42, -2.36), (hw * 2, 0.48, 0.1), paint)  # tailgate
    b.box((0, 1.68, -1.0), (hw * 1.9, 0.06, 0.06), "Chrome")  # bed rail
    # Bumpers, underside, lights.
    b.box((0, 0.72, 2.45), (2.0, 0.24, 0.2), "Chrome")
    b.box((0, 0.72, -2.45), (2.0, 0.24, 0.2), "Trim")
    b.box((0, 0.5, 0), (1.2, 0.22, 3.9), "Trim")
    lights(b, 2.38, -2.42, 1.1, 1.3, 0.7, 0.8)
    wheels(root, track, wb, r, w, "RimSilver")
    root.child("Exhaust", (0.6, 0.5, -2.5))
    return root


def jeep():
    root = Node("Jeep")
    b = root.child("Body")
    paint = "PaintJeep"
    track, wb, r, w = 1.6, 2.4, 0.46, 0.34
    hw = 0.88
    arch_top = r * 2 + 0.1
    arched_sides(b, paint, -hw * 0.92, hw * 0.92, -1.9, 1.95, 0.66, 1.25,
                 [(-wb / 2, r + 0.12, arch_top), (wb / 2, r + 0.12, arch_top)])
    # Wide black fender flares over the wheels.
    for sz in (-1, 1):
        for sx in (-1, 1):
            z = sz * wb / 2
            b.hull([(sx * x, y, z + dz) for x in (hw * 0.8, hw * 1.08) for y, dz in
                    ((arch_top - 0.02, -0.6), (arch_top + 0.1, -0.45), (arch_top + 0.1, 0.45), (arch_top - 0.02, 0.6))],
                   "Trim")
    b.slab((1.25, -hw * 0.92, hw * 0.92, 0.3, 1.95), (1.33, -hw * 0.9, hw * 0.9, 0.3, 1.9), paint)  # hood
    # Grille with slots, round-ish headlamps.
    b.box((0, 1.0, 1.97), (1.2, 0.42, 0.06), "Trim")
    for i in range(-3, 4):
        b.box((i * 0.14, 1.0, 2.0), (0.05, 0.34, 0.04), paint)
    for s in (-1, 1):
        b.cylinder((s * 0.62, 1.05, 1.96), (s * 0.62, 1.05, 2.02), 0.13, "Headlight", 8)
        b.box((s * 0.78, 1.12, -1.92), (0.14, 0.2, 0.06), "Taillight")
    # Upright windscreen frame, canvas top over the back.
    b.hull([(x, y, z) for x in (-hw * 0.9, hw * 0.9) for y, z in ((1.3, 0.3), (1.3, 0.36), (1.95, 0.2), (1.95, 0.26))],
           paint)
    b.hull([(x, y, z) for x in (-hw * 0.8, hw * 0.8) for y, z in ((1.36, 0.37), (1.88, 0.27), (1.36, 0.39), (1.88, 0.29))],
           "VehicleGlass")
    b.hull([(x, y, z) for x in (-hw * 0.92, hw * 0.92) for y, z in ((1.25, -1.9), (1.25, 0.22))] +
           [(x, 2.02, z) for x in (-hw * 0.86, hw * 0.86) for z in (-1.82, 0.18)], "Canvas")
    for s in (-1, 1):
        b.hull([(s * hw * 0.93, y, z) for y, z in ((1.45, -1.3), (1.45, -0.1), (1.85, -1.25), (1.85, -0.1))] +
               [(s * hw * 0.88, y, z) for y, z in ((1.45, -1.3), (1.45, -0.1), (1.85, -1.25), (1.85, -0.1))],
               "VehicleGlass")
    # Bull bar, bumpers, skid plate, spare wheel on the tailgate.
    b.box((0, 0.72, 2.05), (1.9, 0.2, 0.18), "Trim")
    for s in (-1, 1):
        b.box((s * 0.45, 1.0, 2.12), (0.08, 0.55, 0.08), "Trim")
    b.box((0, 1.28, 2.12), (0.98, 0.07, 0.08), "Trim")
    b.box((0, 0.72, -1.98), (1.9, 0.2, 0.16), "Trim")
    b.box((0, 0.52, 0), (1.1, 0.2, 3.2), "Trim")
    spare = b
    spare.cylinder((0, 1.3, -1.95), (0, 1.3, -2.25), r * 0.92, "Tyre", 12)
    spare.cylinder((0, 1.3, -2.2), (0, 1.3, -2.27), r * 0.55, "RimBlack", 10)
    wheels(root, track, wb, r, w, "RimBlack", 16, 6)
    root.child("Exhaust", (0.55, 0.5, -2.0))
    return root


def police_suv():
    root = Node("PoliceSuv")
    b = root.child("Body")
    paint = "PaintPolice"
    track, wb, r, w = 1.72, 2.9, 0.45, 0.32
    hw = 1.0
    arch_top = r * 2 + 0.12
    arched_sides(b, paint, -hw, hw, -2.35, 2.35, 0.64, 1.32,
                 [(-wb / 2, r + 0.14, arch_top), (wb / 2, r + 0.14, arch_top)])
    # White doors across the middle of both sides.
    for s in (-1, 1):
        b.hull([(s * x, y, z) for x in (hw - 0.02, hw + 0.015) for y in (0.8, 1.3) for z in (-0.9, 0.95)],
               "PaintPoliceWhite")
    b.slab((1.32, -hw, hw, 1.1, 2.35), (1.42, -hw * 0.96, hw * 0.96, 1.1, 2.2), paint)  # hood
    b.box((0, 1.05, 2.37), (1.4, 0.3, 0.06), "Trim")
    # Long cabin to the back, a raked windscreen.
    b.hull([(x, 1.32, z) for x in (-hw * 0.97, hw * 0.97) for z in (-2.3, 1.15)] +
           [(x, 2.12, z) for x in (-hw * 0.88, hw * 0.88) for z in (-2.2, 0.5)], paint)
    b.hull([(x, y, z) for x in (-hw * 0.82, hw * 0.82) for y, z in ((1.46, 1.14), (2.06, 0.55), (1.46, 1.11), (2.04, 0.52))],
           "VehicleGlass")
    for s in (-1, 1):
        for z0, z1 in ((-0.1, 0.95), (-1.35, -0.2), (-2.15, -1.45)):
            pts = [(s * x, y, z) for x in (hw * 0.955, hw * 0.9) for y, z in
                   ((1.5, z0), (1.5, min(z1, 1.0)), (2.0, z0), (2.0, min(z1, 0.62)))]
            b.hull(pts, "VehicleGlass")
        b.box((s * (hw + 0.08), 1.55, 0.95), (0.12, 0.14, 0.18), "Trim")
    b.hull([(x, y, -2.31) for x in (-hw * 0.78, hw * 0.78) for y in (1.55, 2.0)] +
           [(x, y, -2.27) for x in (-hw * 0.78, hw * 0.78) for y in (1.55, 2.0)], "VehicleGlass")
    # Push bar, bumpers, underside, lights.
    b.box((0, 0.78, 2.48), (1.7, 0.28, 0.12), "Trim")
    for s in (-1, 1):
        b.box((s * 0.42, 1.05, 2.5), (0.1, 0.55, 0.1), "Trim")
    b.box((0, 0.74, -2.42), (2.02, 0.24, 0.16), "Trim")
    b.box((0, 0.5, 0), (1.2, 0.2, 3.8), "Trim")
    lights(b, 2.38, -2.37, 1.2, 1.45, 0.72, 0.82)
    # Light bar: a dark base with the two lamps as their own nodes, so the siren lights them.
    b.box((0, 2.16, -0.4), (1.5, 0.08, 0.36), "Trim")
    red = root.child("LampRed", (-0.38, 2.27, -0.4))
    red.box((0, 0, 0), (0.66, 0.16, 0.3), "SirenRed")
    blue = root.child("LampBlue", (0.38, 2.27, -0.4))
    blue.box((0, 0, 0), (0.66, 0.16, 0.3), "SirenBlue")
    wheels(root, track, wb, r, w, "RimSilver", 16, 5)
    root.child("Exhaust", (0.6, 0.5, -2.45))
    return root


def buggy():
    root = Node("Buggy")
    b = root.child("Body")
    paint = "PaintBuggy"
    track, wb, r, w = 1.55, 2.3, 0.40, 0.34
    # A narrow tub between the wheels, a wedge nose.
    b.hull([(x, y, z) for x in (-0.6, 0.6) for y in (0.5, 0.98) for z in (-1.3, 0.9)], paint)
    b.hull([(x, y, z) for x in (-0.55, 0.55) for y, z in ((0.55, 0.9), (0.98, 0.9), (0.6, 1.75), (0.78, 1.75))], paint)
    b.box((0, 0.7, 1.78), (1.2, 0.14, 0.1), "Trim")  # nose bumper
    # Seats and dash.
    for s in (-1, 1):
        b.box((s * 0.28, 1.05, -0.35), (0.42, 0.16, 0.5), "Seat")
        b.hull([(s * x, y, z) for x in (0.1, 0.46) for y, z in ((1.0, -0.62), (1.55, -0.7), (1.0, -0.52), (1.55, -0.6))],
               "Seat")
    b.box((0, 1.08, 0.55), (1.1, 0.16, 0.3), "Trim")
    b.cylinder((0.25, 1.1, 0.35), (0.25, 1.35, 0.2), 0.14, "Trim", 8)  # steering wheel column
    # Engine behind the seats, exhaust pipes.
    b.box((0, 1.02, -1.2), (0.9, 0.45, 0.6), "EngineGrey")
    b.box((0, 1.3, -1.2), (0.6, 0.14, 0.4), "Trim")
    for s in (-1, 1):
        b.cylinder((s * 0.25, 0.95, -1.45), (s * 0.3, 1.0, -1.85), 0.06, "Chrome", 6)
    # Roll cage of tubes: two hoops, roof rails and diagonals.
    t = 0.045

    def tube(a, c):
        b.cylinder(a, c, t, "Trim", 6)

    fy, ry, top = 0.98, 0.98, 1.85
    for s in (-1, 1):
        tube((s * 0.58, fy, 0.45), (s * 0.48, top, -0.05))   # front pillar
        tube((s * 0.58, ry, -0.85), (s * 0.5, top, -0.75))   # rear pillar
        tube((s * 0.48, top, -0.05), (s * 0.5, top, -0.75))  # roof rail
        tube((s * 0.5, top, -0.75), (s * 0.45, 1.0, -1.5))   # rear stay
    tube((-0.48, top, -0.05), (0.48, top, -0.05))
    tube((-0.5, top, -0.75), (0.5, top, -0.75))
    tube((-0.5, top, -0.75), (0.58, ry, -0.85))
    # Small front fenders and a rear wing.
    for s in (-1, 1):
        b.hull([(s * x, y, z) for x in (0.6, 0.95) for y, z in ((0.95, 0.75), (1.0, 1.15), (0.95, 1.55))], paint)
    b.box((0, 1.55, -1.6), (1.3, 0.05, 0.35), paint)
    for s in (-1, 1):
        b.box((s * 0.45, 1.3, -1.55), (0.05, 0.5, 0.08), "Trim")
        b.box((s * 0.35, 0.82, 1.77), (0.2, 0.1, 0.05), "Headlight")
        b.box((s * 0.38, 1.18, -1.51), (0.14, 0.1, 0.05), "Taillight")
    b.box((0, 0.45, 0), (0.9, 0.14, 2.8), "Trim")
    # Exposed suspension arms to each wheel.
    for sz in (-1, 1):
        for s in (-1, 1):
            b.cylinder((s * 0.55, 0.6, sz * wb / 2), (s * (track / 2 - 0.15), r, sz * wb / 2), 0.04, "Chrome", 6)
            b.cylinder((s * 0.55, 1.0, sz * wb / 2 - sz * 0.1), (s * (track / 2 - 0.2), r + 0.15, sz * wb / 2),
                       0.06, "Spring", 6)
    wheels(root, track, wb, r, w, "RimGold", 14, 5)
    root.child("Exhaust", (0.3, 1.0, -1.9))
    return root


def monster_truck():
    root = Node("MonsterTruck")
    b = root.child("Body")
    paint = "PaintMonster"
    track, wb, r, w = 2.3, 3.0, 0.85, 0.6
    hw = 1.12
    # A pickup body high on a ladder frame; the tyres stand clear of it.
    b.hull([(x, y, z) for x in (-hw, hw) for y in (1.45, 2.05) for z in (-2.2, 2.2)], paint)
    b.slab((2.05, -hw, hw, 0.8, 2.2), (2.18, -hw * 0.95, hw * 0.95, 0.8, 2.05), paint)
    b.hull([(x, y, z) for x in (-hw * 0.95, hw * 0.95) for y, z in ((2.05, -0.55), (2.05, 0.85))] +
           [(x, 2.85, z) for x in (-hw * 0.86, hw * 0.86) for z in (-0.5, 0.25)], paint)
    b.hull([(x, y, z) for x in (-hw * 0.8, hw * 0.8) for y, z in ((2.2, 0.84), (2.8, 0.3), (2.2, 0.81), (2.78, 0.27))],
           "VehicleGlass")
    for s in (-1, 1):
        b.hull([(s * x, y, z) for x in (hw * 0.955, hw * 0.9) for y, z in
                ((2.22, -0.4), (2.22, 0.68), (2.75, -0.38), (2.75, 0.22))], "VehicleGlass")
        b.box((s * (hw - 0.05), 2.25, -1.45), (0.1, 0.4, 1.5), paint)  # bed walls
        # Flames of trim along the flanks.
        b.hull([(s * x, y, z) for x in (hw - 0.01, hw + 0.015) for y, z in
                ((1.55, 1.9), (1.75, 2.1), (1.65, 0.2), (1.85, 0.5))], "Amber")
    b.box((0, 2.25, -2.15), (hw * 2, 0.4, 0.1), paint)
    b.box((0, 2.1, -1.45), (hw * 1.8, 0.05, 1.5), "Trim")
    b.box((0, 1.7, 2.23), (1.6, 0.4, 0.06), "Chrome")  # grille
    # Roof light bar.
    b.box((0, 2.92, 0.05), (1.5, 0.1, 0.2), "Trim")
    for i in range(-2, 3):
        b.box((i * 0.28, 2.92, 0.16), (0.18, 0.12, 0.06), "Headlight")
    lights(b, 2.22, -2.22, 1.85, 1.85, 0.8, 0.85, (0.34, 0.2), (0.26, 0.22))
    # Ladder frame, axles, springs and dampers standing on them.
    for s in (-1, 1):
        b.box((s * 0.55, 1.15, 0), (0.16, 0.22, 4.6), "Trim")
    for z in (-wb / 2, wb / 2):
        b.cylinder((-track / 2 + 0.3, r, z), (track / 2 - 0.3, r, z), 0.11, "Trim", 8)
        b.box((0, r, z), (0.5, 0.4, 0.45), "EngineGrey")  # differential
        for s in (-1, 1):
            b.cylinder((s * 0.75, r + 0.05, z + 0.25), (s * 0.7, 1.35, z + 0.15), 0.11, "Spring", 8)
            b.cylinder((s * 0.75, r + 0.05, z - 0.25), (s * 0.7, 1.35, z - 0.15), 0.06, "Chrome", 6)
    b.box((0, 1.35, 2.35), (2.3, 0.3, 0.25), "Chrome")
    b.box((0, 1.35, -2.3), (2.3, 0.3, 0.2), "Trim")
    wheels(root, track, wb, r, w, "RimSilver", 20, 6)
    root.child("Exhaust", (0.7, 1.2, -2.35))
    return root


# [Section] Trees, rocks and buildings ---------------------------------------------------------


def pine_tree():
    root = Node("Tree")
    trunk = root.child("Trunk")
    trunk.cylinder((0, 0, 0), (0, 2.0, 0), 0.26, "Bark", 7, 0.18)
    crown = root.child("Crown")
    # Three layered cones, each a little turned, so the silhouette has steps.
    layers = ((1.3, 1.75, 2.6), (2.4, 1.35, 2.3), (3.4, 0.95, 2.0))
    for i, (y, radius, height) in enumerate(layers):
        pts = []
        n = 8
        for k in range(n):
            a = TAU * (k + 0.37 * i) / n
            rr = radius * (1.0 if k % 2 == 0 else 0.86)
            pts.append((math.cos(a) * rr, y, math.sin(a) * rr))
        pts.append((0, y + height, 0))
        crown.hull(pts, "PineGreen" if i % 2 == 0 else "PineGreenLight")
    return root


def round_tree():
    root = Node("TreeRound")
    trunk = root.child("Trunk")
    trunk.cylinder((0, 0, 0), (0, 2.4, 0), 0.24, "Bark", 7, 0.16)
    trunk.cylinder((0, 1.7, 0), (0.6, 2.6, 0.2), 0.09, "Bark", 5, 0.06)
    crown = root.child("Crown")
    crown.blob((0, 3.3, 0), (1.6, 1.3, 1.6), "LeafGreen", 16, seed=3, jitter=0.15)
    crown.blob((0.7, 3.9, 0.3), (1.0, 0.9, 1.0), "LeafYellow", 12, seed=5, jitter=0.12)
    crown.blob((-0.6, 2.8, -0.4), (1.0, 0.8, 1.0), "LeafGreen", 12, seed=7, jitter=0.12)
    return root


def rock():
    root = Node("Rock")
    body = root.child("Boulder")
    body.blob((0, 0.55, 0), (1.15, 0.85, 1.0), "Stone", 16, seed=11, jitter=0.22)
    body.blob((0.75, 0.3, 0.45), (0.55, 0.4, 0.5), "StoneDark", 10, seed=12, jitter=0.2)
    body.blob((-0.2, 1.05, -0.1), (0.6, 0.22, 0.55), "Moss", 10, seed=13, jitter=0.15)
    return root


def cliff_rock():
    root = Node("CliffRock")
    body = root.child("Cliff")
    rnd = random.Random(21)
    # Stacked slabs, each a faceted block a little offset: a ledge-and-face cliff.
    y = 0.0
    for i in range(3):
        h = rnd.uniform(1.3, 1.9)
        sx, sz = 8.0 - i * 1.6, 5.0 - i * 1.0
        ox, oz = rnd.uniform(-0.4, 0.4), rnd.uniform(-0.3, 0.3)
        pts = []
        for k in range(9):
            a = TAU * k / 9 + rnd.uniform(-0.15, 0.15)
            for yy, shrink in ((y, 1.0), (y + h, 0.86)):
                pts.append((ox + math.cos(a) * sx / 2 * shrink * rnd.uniform(0.85, 1.1), yy + rnd.uniform(-0.15, 0.15),
                            oz + math.sin(a) * sz / 2 * shrink * rnd.uniform(0.85, 1.1)))
        body.hull(pts, "Stone" if i % 2 == 0 else "StoneDark")
        y += h * 0.92
    body.blob((0, y + 0.2, 0), (1.6, 0.5, 1.2), "Moss", 12, seed=22, jitter=0.2)
    return root


def fence():
    root = Node("Fence")
    f = root.child("Rails")
    rnd = random.Random(31)
    for i in range(4):
        x = -4.5 + 3.0 * i
        h = 1.25 + rnd.uniform(-0.05, 0.05)
        f.hull([(x + dx, y, dz) for dx in (-0.1, 0.1) for dz in (-0.1, 0.1) for y in (0, h)] + [(x, h + 0.1, 0)], "WoodDark")
    for y, tilt in ((0.45, 0.03), (0.95, -0.02)):
        f.hull([(x, y + dy + (tilt if x > 0 else -tilt), z) for x in (-4.7, 4.7) for dy in (-0.08, 0.08)
                for z in (-0.05, 0.05)], "Wood")
    return root


def hut():
    root = Node("Hut")
    h = root.child("Walls")
    # Log walls: stacked logs, their ends crossing at the corners.
    for i in range(6):
        y = 0.25 + i * 0.5
        h.box((0, y, 2.0), (5.3, 0.48, 0.36), "Wood" if i % 2 else "WoodDark")
        h.box((0, y, -2.0), (5.3, 0.48, 0.36), "Wood" if i % 2 else "WoodDark")
        h.box((2.5, y, 0), (0.36, 0.48, 4.3), "Wood" if i % 2 == 0 else "WoodDark")
        h.box((-2.5, y, 0), (0.36, 0.48, 4.3), "Wood" if i % 2 == 0 else "WoodDark")
    h.box((0, 1.5, 0), (4.7, 3.0, 3.7), "WoodDark")  # inside, so no gaps show
    h.box((0, 1.0, 2.2), (1.0, 2.0, 0.08), "Dark")  # door
    for s in (-1, 1):
        h.box((s * 1.5, 1.7, 2.2), (0.8, 0.7, 0.06), "WindowGlass")
    roof = root.child("Roof")
    # A pitched roof overhanging the walls, and a stone chimney.
    for s in (-1, 1):
        roof.hull([(s * x, y, z) for z in (-2.7, 2.7) for x, y in ((0.0, 4.6), (3.3, 2.8), (0.0, 4.4), (3.3, 2.62))],
                  "RoofRed")
    roof.hull([(x, y, z) for z in (-2.0, 2.0) for x, y in ((-2.4, 3.0), (2.4, 3.0), (0, 4.45))], "Wood")
    roof.box((-1.4, 4.3, -1.0), (0.6, 1.6, 0.6), "StoneDark")
    return root


def house():
    root = Node("House")
    h = root.child("Walls")
    h.box((0, 0.2, 0), (8.4, 0.4, 6.4), "StoneDark")  # plinth
    h.box((0, 2.0, 0), (8.0, 3.6, 6.0), "Plaster")
    h.box((0, 1.2, 3.04), (1.2, 2.2, 0.1), "DoorGreen")
    h.box((0, 2.4, 3.1), (1.5, 0.12, 0.3), "WoodDark")
    for s in (-1, 1):
        for x in (2.4,):
            h.box((s * x, 2.1, 3.04), (1.3, 1.1, 0.08), "WindowGlass")
            h.box((s * x, 1.5, 3.1), (1.5, 0.12, 0.2), "WoodDark")
            h.box((s * x, 2.1, -3.04), (1.3, 1.1, 0.08), "WindowGlass")
        h.box((s * 4.04, 2.1, 0), (0.08, 1.1, 1.3), "WindowGlass")
    roof = root.child("Roof")
    for s in (-1, 1):
        roof.hull([(x, y, s * z) for x in (-4.5, 4.5) for z, y in ((0.0, 6.2), (3.5, 3.6), (0.0, 6.0), (3.5, 3.42))],
                  "RoofSlate")
    roof.hull([(x, y, z) for x in (-3.95, 3.95) for z, y in ((-3.0, 3.8), (3.0, 3.8), (0, 6.05))], "Plaster")
    roof.box((2.5, 6.0, -1.2), (0.8, 1.8, 0.8), "Brick")
    return root


def bridge():
    root = Node("Bridge")
    d = root.child("Deck")
    rnd = random.Random(41)
    # Planks across the road with small gaps, on two long beams.
    n = 20
    for i in range(n):
        z = -6 + (i + 0.5) * 12 / n
        dy = rnd.uniform(-0.02, 0.02)
        d.box((rnd.uniform(-0.05, 0.05), 0.33 + dy, z), (6.0, 0.14, 12 / n - 0.06), "Plank" if i % 3 else "Wood")
    for s in (-1, 1):
        d.box((s * 2.4, 0.13, 0), (0.35, 0.26, 12.2), "WoodDark")
    rails = root.child("Rails")
    for s in (-1, 1):
        for k in range(5):
            z = -6 + k * 3.0
            rails.box((s * 2.9, 0.8, z), (0.16, 1.0, 0.16), "WoodDark")
        rails.box((s * 2.9, 1.25, 0), (0.12, 0.12, 12.2), "Wood")
        rails.box((s * 2.9, 0.75, 0), (0.08, 0.08, 12.2), "Wood")
    return root


# [Section] Pickups, markers and animals -------------------------------------------------------


def key():
    root = Node("Key")
    k = root.child("Shape")
    # The bow: a ring of eight short segments around a hole.
    n = 8
    for i in range(n):
        a0, a1 = TAU * i / n, TAU * (i + 1) / n
        pts = []
        for a in (a0, a1):
            for rr in (0.25, 0.45):
                for z in (-0.08, 0.08):
                    pts.append((math.cos(a) * rr, 0.5 + math.sin(a) * rr, z))
        k.hull(pts, "KeyGold")
    k.box((0, -0.25, 0), (0.16, 1.1, 0.14), "KeyGold")
    k.box((0.17, -0.68, 0), (0.22, 0.14, 0.14), "KeyGold")
    k.box((0.14, -0.4, 0), (0.16, 0.12, 0.14), "KeyGold")
    return root


def time_bonus():
    root = Node("TimeBonus")
    c = root.child("Clock")
    c.cylinder((0, 0.6, -0.16), (0, 0.6, 0.16), 0.72, "BonusGreen", 16)
    c.cylinder((0, 0.6, -0.19), (0, 0.6, 0.19), 0.58, "BonusFace", 16)
    c.box((0, 1.42, 0), (0.22, 0.2, 0.22), "BonusGreen")
    for side in (-1, 1):
        z = side * 0.2
        c.box((0, 0.82, z), (0.07, 0.44, 0.02), "Dark")
        c.box((0.13, 0.6, z), (0.28, 0.07, 0.02), "Dark")
    return root


def checkpoint_arch():
    root = Node("CheckpointArch")
    for name in ("PostLeft", "PostRight"):
        p = root.child(name)
        # A unit-high post (the game stretches it to the gate's height) on a wider foot.
        p.cylinder((0, 0, 0), (0, 1.0, 0), 0.22, "Amber", 8)
        p.cylinder((0, 0, 0), (0, 0.06, 0), 0.4, "AmberDark", 8, 0.34)
    banner = root.child("Banner")
    # Unit wide and 0.8 high, centred: amber with dark chevrons pointing ahead.
    banner.box((0, 0, 0), (1.0, 0.8, 0.12), "Amber")
    banner.box((0, 0.36, 0), (1.0, 0.08, 0.16), "AmberDark")
    banner.box((0, -0.36, 0), (1.0, 0.08, 0.16), "AmberDark")
    for i in range(-2, 3):
        x = i * 0.18
        for side in (-1, 1):
            for arm in (((-0.03, 0.2), (0.03, 0.2), (0.11, 0.0), (0.05, 0.0)),
                        ((0.05, 0.0), (0.11, 0.0), (0.03, -0.2), (-0.03, -0.2))):
                banner.hull([(x + dx, y, side * z) for z in (0.06, 0.08) for dx, y in arm], "AmberDark")
    return root


def finish_arch():
    root = Node("FinishArch")
    for name in ("PostLeft", "PostRight"):
        p = root.child(name)
        p.box((0, 0.5, 0), (0.5, 1.0, 0.5), "PostGrey")
        p.box((0, 0.04, 0), (0.8, 0.08, 0.8), "FinishDark")
    banner = root.child("Banner")
    # Unit wide, two rows of ten squares.
    squares = 10
    for row in range(2):
        for i in range(squares):
            x = -0.5 + (i + 0.5) / squares
            banner.box((x, 0.25 - 0.5 * row, 0), (1.0 / squares, 0.5, 0.15), "FinishWhite" if (i + row) % 2 else "FinishDark")
    return root


def guide_arrow():
    root = Node("GuideArrow")
    a = root.child("Arrow")
    # Flat and thick, pointing +z, with an upright fin of the same outline: from behind
    # and above the plate shows the arrow, from the side the fin; a darker underside
    # gives it an edge against the sky.
    t = 0.14
    a.hull([(x, y, z) for x in (-0.22, 0.22) for y in (-t, t) for z in (-0.9, 0.15)], "ArrowAmber")
    a.hull([(x, y, z) for y in (-t, t) for x, z in ((-0.65, 0.1), (0.65, 0.1), (0.0, 1.0))], "ArrowAmber")
    a.hull([(x, y, z) for x in (-0.24, 0.24) for y in (-t - 0.06, -t + 0.01) for z in (-0.92, 0.12)], "ArrowEdge")
    a.hull([(x, y, z) for y in (-t - 0.06, -t + 0.01) for x, z in ((-0.7, 0.07), (0.7, 0.07), (0.0, 1.06))], "ArrowEdge")
    # The same outline standing upright, a little smaller: seen from the side, when the
    # arrow points across the screen, it still shows an arrow and not a thin slab.
    f = 0.1
    a.hull([(x, y, z) for x in (-f, f) for y in (-0.18, 0.18) for z in (-0.85, 0.15)], "ArrowAmber")
    a.hull([(x, y, z) for x in (-f, f) for y, z in ((-0.5, 0.1), (0.5, 0.1), (0.0, 0.95))], "ArrowAmber")
    return root


def sheep():
    root = Node("Sheep")
    s = root.child("Body")
    s.blob((0, 0.85, 0), (0.5, 0.45, 0.75), "Wool", 16, seed=51, jitter=0.12)
    s.blob((0, 1.05, 0.25), (0.38, 0.3, 0.4), "Wool", 10, seed=52, jitter=0.12)
    s.blob((0, 1.0, 0.85), (0.2, 0.22, 0.3), "SheepFace", 10, seed=53, jitter=0.08)
    for side in (-1, 1):
        s.box((side * 0.2, 1.12, 0.78), (0.18, 0.06, 0.1), "SheepFace")  # ears
    for i in range(4):
        x = 0.22 if i % 2 else -0.22
        z = 0.45 if i < 2 else -0.45
        s.box((x, 0.25, z), (0.12, 0.5, 0.12), "SheepFace")
    return root


MODELS = {
    "pickup": pickup,
    "jeep": jeep,
    "police_suv": police_suv,
    "buggy": buggy,
    "monster_truck": monster_truck,
    "tree": pine_tree,
    "tree_round": round_tree,
    "rock": rock,
    "cliff_rock": cliff_rock,
    "fence": fence,
    "hut": hut,
    "house": house,
    "bridge": bridge,
    "key": key,
    "time_bonus": time_bonus,
    "checkpoint_arch": checkpoint_arch,
    "finish_arch": finish_arch,
    "guide_arrow": guide_arrow,
    "sheep": sheep,
}


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = argv[0] if argv else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "models")
    only = set(argv[1:])
    os.makedirs(out, exist_ok=True)
    for name, make in MODELS.items():
        if only and name not in only:
            continue
        path = os.path.join(out, name + ".glb")
        build(make(), path)
        print("make_models: wrote", path)


main()
