#include "deck/face_loads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_models.h"
#include "vykaexp/vykaexp_run.h"

using namespace vykaexp;
using namespace vykaexp_test;

namespace {

// Loads the model files of a folder the way the program does.
void load(const std::string& folder, ExportModel& model) {
    ASSERT_EQ(load_export_model(folder, model, ExportConsole{}), exit_ok);
}

double force(const ExportModel& model, int node, int c) { return model.dof_value[model.first_dof[node] + c - 1]; }

struct FaceCase {
    const char* name;
    int type;
    // Share of p times area that a corner and a mid-side node receive.
    double corner_share;
    double mid_share;
};

class PressureOnEveryFace : public ::testing::TestWithParam<FaceCase> {};

// A unit pressure on any flat face of any solid type gives forces that point into
// the element and sum to the face area, shared as the element's shape functions
// say: 1/4 per corner of a 4-node face, -1/12 per corner and 1/3 per mid-side of
// an 8-node face, 1/3 per corner of a 3-node face, 0 per corner and 1/3 per
// mid-side of a 6-node face.
TEST_P(PressureOnEveryFace, PushesIntoTheElementWithTheShapeFunctionShares) {
    const FaceCase& c = GetParam();
    const TestModel base = block_model(c.type, 1, 1, 1, 2.0, 3.0, 1.5);
    const Element& element = base.elements[0];
    const auto& table = face_table(c.type);
    const int corners = (c.type == 16 || c.type == 17) ? 3 : 4;

    for (std::size_t f = 0; f < table.size(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        TestModel model = base;
        FaceRow row{1, 1.0, {}};
        for (int position : table[f]) {
            row.nodes.push_back(element.nodes[position]);
        }
        model.faces.push_back(row);
        ScratchFolder folder;
        model.write(folder.path());
        ExportModel loaded;
        load(folder.path(), loaded);

        // Inward unit normal and area of the flat face, from its corners.
        auto at = [&](int k) { return base.nodes[row.nodes[k] - 1]; };
        double nx, ny, nz, area;
        {
            const Node a = at(0), b = at(1), d = at(corners - 1);
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
            nx = uy * vz - uz * vy;
            ny = uz * vx - ux * vz;
            nz = ux * vy - uy * vx;
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            area = corners == 4 ? length : length / 2;
            nx /= length, ny /= length, nz /= length;
            double cx = 0, cy = 0, cz = 0;
            for (int n : element.nodes) {
                cx += base.nodes[n - 1].x / element.nodes.size();
                cy += base.nodes[n - 1].y / element.nodes.size();
                cz += base.nodes[n - 1].z / element.nodes.size();
            }
            if ((cx - a.x) * nx + (cy - a.y) * ny + (cz - a.z) * nz < 0) {
                nx = -nx, ny = -ny, nz = -nz;
            }
        }

        double sum[3] = {0, 0, 0};
        for (std::size_t k = 0; k < row.nodes.size(); ++k) {
            const double share = static_cast<int>(k) < corners ? c.corner_share : c.mid_share;
            const double expected[3] = {share * area * nx, share * area * ny, share * area * nz};
            for (int d = 0; d < 3; ++d) {
                const double f_kd = force(loaded, row.nodes[k], d + 1);
                // Gauss constants carry 13 decimals.
                EXPECT_NEAR(f_kd, expected[d], 1e-9) << "node " << k << " direction " << d;
                sum[d] += f_kd;
            }
        }
        EXPECT_NEAR(sum[0], area * nx, 1e-9);
        EXPECT_NEAR(sum[1], area * ny, 1e-9);
        EXPECT_NEAR(sum[2], area * nz, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(SolidTypes, PressureOnEveryFace,
                         ::testing::Values(FaceCase{"hexahedron8", 1, 0.25, 0.0},
                                           FaceCase{"hexahedron20", 10, -1.0 / 12.0, 1.0 / 3.0},
                                           FaceCase{"tetrahedron4", 17, 1.0 / 3.0, 0.0},
                                           FaceCase{"tetrahedron10", 16, 0.0, 1.0 / 3.0}),
                         [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

TEST(FaceIntegrators, UnitPressureOnSquareOfSideTwoGivesOnePerNode) {
    // Nodes turning clockwise seen from +z: m = a_eta x a_xi points to +z.
    const FacePoint square[4] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    LoadVector load;
    ASSERT_EQ(integrate_quad4_face_load(square, 1.0, 0.0, 0.0, 2, load), 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(load[3 * k + 0], 0.0, 1e-12);
        EXPECT_NEAR(load[3 * k + 1], 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(load[3 * k + 2]), 1.0, 1e-12);
    }
}

TEST(FaceIntegrators, EightNodeFaceGivesTheSameSharesForOrdersTwoAndThree) {
    const FacePoint face[8] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0},
                               {0, 1, 0}, {-1, 0, 0}, {0, -1, 0},  {1, 0, 0}};
    for (int n : {2, 3}) {
        LoadVector load;
        ASSERT_EQ(integrate_quad8_face_load(face, 1.0, 0.0, 0.0, n, load), 0);
        for (int k = 0; k < 8; ++k) {
            const double share = k < 4 ? -1.0 / 3.0 : 4.0 / 3.0;  // of p times area 4
            EXPECT_NEAR(std::fabs(load[3 * k + 2]), std::fabs(share), 1e-9) << "n " << n;
            // Corners pull against the pressure that the mid-sides carry.
            const double mid = load[3 * 4 + 2];
            if (k < 4) {
                EXPECT_LT(load[3 * k + 2] * mid, 0.0);
            } else {
                EXPECT_GT(load[3 * k + 2] * mid, 0.0);
            }
        }
    }
}

TEST(FaceIntegrators, TriangleOrderOneTakesTheThreePointRule) {
    const FacePoint triangle[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    LoadVector load;
    ASSERT_EQ(integrate_tri3_face_load(triangle, 3.0, 1, load), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(std::fabs(load[3 * k + 2]), 3.0 * 2.0 / 3.0, 1e-9);
    }
}

TEST(FaceIntegrators, OrderZeroOrBelowGivesNoForce) {
    const FacePoint square[4] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    LoadVector load;
    load.fill(7.0);
    ASSERT_EQ(integrate_quad4_face_load(square, 1.0, 0.0, 0.0, 0, load), 0);
    for (double v : load) {
        EXPECT_EQ(v, 0.0);
    }
}

TEST(FaceIntegrators, CollapsedFaceGivesFiniteForces) {
    // Two corners on one point: the tangent along that edge has no length.
    const FacePoint face[4] = {{1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    LoadVector load;
    ASSERT_EQ(integrate_quad4_face_load(face, 1.0, 0.0, 0.0, 2, load), 0);
    for (double v : load) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(FaceIntegrators, ClockwisePlateIsRefused) {
    // An 8-node plate with its corners clockwise in the x-y plane.
    const FacePoint clockwise[8] = {{1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                    {0, -1, 0}, {-1, 0, 0},  {0, 1, 0},  {1, 0, 0}};
    LoadVector load;
    EXPECT_EQ(integrate_plate8_pressure(clockwise, 1.0, 2, load), plate_quad_inverted);
    const FacePoint counter[8] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0},
                                  {0, 1, 0}, {-1, 0, 0}, {0, -1, 0},  {1, 0, 0}};
    ASSERT_EQ(integrate_plate8_pressure(counter, 1.0, 2, load), 0);
    double sum = 0;
    for (int k = 0; k < 8; ++k) {
        sum += load[3 * k];
    }
    EXPECT_NEAR(sum, 4.0, 1e-9);
}

TEST(FaceIntegrators, SixteenNodePlateCarriesItsArea) {
    FacePoint plate[16];
    const double c[4] = {-1.0, -1.0 / 3.0, 1.0 / 3.0, 1.0};
    for (int k = 0; k < 16; ++k) {
        plate[k] = {c[k / 4] * 1.5, c[k % 4], 0.0};  // 3 by 2
    }
    LoadVector load;
    ASSERT_EQ(integrate_plate16_pressure(plate, 2.0, 4, load), 0);
    double sum = 0;
    for (int k = 0; k < 16; ++k) {
        sum += load[3 * k];
    }
    EXPECT_NEAR(sum, 2.0 * 6.0, 1e-9);
}

TEST(FaceIntegrators, EdgeLoadsCarryTheirLength) {
    const FacePoint edge3[3] = {{2, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    const FacePoint edge4[4] = {{3, 0, 0}, {0, 0, 0}, {2, 0, 0}, {1, 0, 0}};
    LoadVector load;
    // The edges run towards -x, so m = (a_y, -a_x) points to -y.
    ASSERT_EQ(integrate_edge3_load(edge3, 1.0, 0.0, 3, load), 0);
    EXPECT_NEAR(load[1] + load[3] + load[5], -2.0, 1e-9);
    EXPECT_NEAR(load[0] + load[2] + load[4], 0.0, 1e-9);
    ASSERT_EQ(integrate_edge4_load(edge4, 1.0, 0.0, 4, load), 0);
    EXPECT_NEAR(load[1] + load[3] + load[5] + load[7], -3.0, 1e-9);
}

// Conversion into the DOF table.
class Conversion : public ::testing::Test {
protected:
    TestModel model = block_model(1, 1, 1, 1, 2.0, 2.0, 2.0);
    ScratchFolder folder;

    // The upper face with pressure 1; its first node is node 5.
    void add_top_pressure() {
        FaceRow row{1, 1.0, {}};
        for (int position : face_table(1)[1]) {
            row.nodes.push_back(model.elements[0].nodes[position]);
        }
        model.faces.push_back(row);
    }
};

TEST_F(Conversion, PrescribedDisplacementKeepsItsValueAndForceIsAdded) {
    add_top_pressure();
    model.constraints.push_back({5, 3, 2, 0.25});  // displacement on the pressed face
    model.constraints.push_back({6, 3, 1, 10.0});  // force on the pressed face
    model.write(folder.path());
    ExportModel loaded;
    load(folder.path(), loaded);
    const int g5 = loaded.first_dof[5] + 2;
    EXPECT_EQ(loaded.dof_state[g5], dof_displacement);
    EXPECT_DOUBLE_EQ(loaded.dof_value[g5], 0.25);
    EXPECT_NEAR(force(loaded, 6, 3), 10.0 - 1.0, 1e-9);  // pressure 1 on area 4 pushes down
    EXPECT_NEAR(force(loaded, 7, 3), -1.0, 1e-9);
}

// A structure file whose header never learnt of the surface loads (flag 0) still has
// them counted: the rows of "vyki5.txt" are what the user applied.
TEST_F(Conversion, SurfaceLoadRowsCountWhateverTheHeaderFlagSays) {
    add_top_pressure();
    model.constraints.push_back({6, 3, 1, 10.0});
    model.write(folder.path());
    std::string structure = model.structure_text();
    structure.replace(structure.find('\n') - 1, 1, "0");  // last header value
    write_text(folder.file("vyki1.txt"), structure);
    ExportModel loaded;
    load(folder.path(), loaded);
    EXPECT_EQ(loaded.header.surface_load_flag, 0);
    EXPECT_NEAR(force(loaded, 6, 3), 10.0 - 1.0, 1e-9);
    EXPECT_NEAR(force(loaded, 7, 3), -1.0, 1e-9);
    EXPECT_EQ(loaded.dof_state[loaded.first_dof[7] + 2], dof_force);
}

TEST_F(Conversion, TwoLoadsAddAtSharedNodes) {
    add_top_pressure();
    add_top_pressure();
    model.write(folder.path());
    ExportModel loaded;
    load(folder.path(), loaded);
    EXPECT_NEAR(force(loaded, 5, 3), -2.0, 1e-9);
}

TEST_F(Conversion, LoadOnElementWithoutMaterialSetIsNotLost) {
    add_top_pressure();
    model.sets[0].first = 2;  // no set holds element 1
    model.write(folder.path());
    ExportModel loaded;
    load(folder.path(), loaded);
    EXPECT_NEAR(force(loaded, 5, 3), -1.0, 1e-9);
}

TEST_F(Conversion, LoadOnNodeWithoutTranslationsIsRefused) {
    add_top_pressure();
    model.nodes[4].dofs = 2;  // node 5 has no z
    model.write(folder.path());
    ExportModel loaded;
    EXPECT_EQ(load_export_model(folder.path(), loaded, ExportConsole{}), exit_conversion);
}

TEST(ConversionOfPlates, ClockwisePlateEndsWithCodeEight) {
    ScratchFolder folder;
    write_text(folder.file("vyk.dyn"), dimension_file());
    write_text(folder.file("vyki1.txt"),
               "2 8 1 24 1 0 0 0 1\n"
               "1 3 1 -1\n2 3 -1 -1\n3 3 -1 1\n4 3 1 1\n"
               "5 3 0 -1\n6 3 -1 0\n7 3 0 1\n8 3 1 0\n"
               "1 20\n1 2 3 4 5 6 7 8\n"
               "1 1 210000 0.3 2 0\n");
    write_text(folder.file("vyki2.txt"), "0 1 0 0 0 0 case_1\n");
    write_text(folder.file("vyki5.txt"), "1 1 case_1\n1 5  1 2 3 4 5 6 7 8\n");
    ExportModel model;
    EXPECT_EQ(load_export_model(folder.path(), model, ExportConsole{}), exit_conversion);
}

}  // namespace
