#include "le10_geometry.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace verification {

namespace {

// The quarter of the ellipse with half-axes a (along x) and b (along y) in the plane
// z = z0, from (a, 0) to (0, b).
TopoDS_Edge quarter_ellipse(double a, double b, double z0) {
    const gp_Elips ellipse(gp_Ax2(gp_Pnt(0, 0, z0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), a, b);
    const Handle(Geom_TrimmedCurve) arc =
        GC_MakeArcOfEllipse(ellipse, gp_Pnt(a, 0, z0), gp_Pnt(0, b, z0), true).Value();
    return BRepBuilderAPI_MakeEdge(arc);
}

// The annulus quarter in the plane z = z0, raised by `height`.
bool quarter_annulus_prism(double z0, double height, TopoDS_Shape& shape) {
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(2000, 0, z0), gp_Pnt(3250, 0, z0)));
    wire.Add(quarter_ellipse(3250, 2750, z0));
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 2750, z0), gp_Pnt(0, 1000, z0)));
    wire.Add(quarter_ellipse(2000, 1000, z0));
    if (!wire.IsDone()) return false;
    const BRepBuilderAPI_MakeFace face(wire.Wire(), true);
    if (!face.IsDone()) return false;
    BRepPrimAPI_MakePrism solid(face.Face(), gp_Vec(0, 0, height));
    if (!solid.IsDone()) return false;
    shape = solid.Shape();
    return true;
}

// The solid cut into the part inside a cube of half-side s about D and the rest, joined
// again: the faces about D are split along the cube, and the mesher, which keeps the
// facets of the surface, grades its elements down to them.
bool split_about_d(const TopoDS_Shape& shape, double s, TopoDS_Shape& split) {
    const TopoDS_Shape cube = BRepPrimAPI_MakeBox(gp_Pnt(2000 - s, -s, 300 - s), 2 * s, 2 * s, 2 * s).Shape();
    BRepAlgoAPI_Common inside(shape, cube);
    BRepAlgoAPI_Cut outside(shape, cube);
    if (!inside.IsDone() || !outside.IsDone()) return false;
    BRepAlgoAPI_Fuse joined(inside.Shape(), outside.Shape());
    if (!joined.IsDone()) return false;
    split = joined.Shape();
    return true;
}

}  // namespace

bool write_le10_step(const std::string& path, const std::vector<double>& refinement) {
    // Two halves joined at z = 0: the outer face then has an edge along its
    // mid-plane line, so the mesh has nodes where that line is held in z.
    TopoDS_Shape lower, upper;
    if (!quarter_annulus_prism(-300, 300, lower) || !quarter_annulus_prism(0, 300, upper)) return false;
    BRepAlgoAPI_Fuse fused(lower, upper);
    if (!fused.IsDone()) return false;
    TopoDS_Shape shape = fused.Shape();
    for (double s : refinement)
        if (!split_about_d(shape, s, shape)) return false;
    STEPControl_Writer writer;
    Interface_Static::SetCVal("write.step.unit", "MM");
    if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) return false;
    return writer.Write(path.c_str()) == IFSelect_RetDone;
}

}  // namespace verification
