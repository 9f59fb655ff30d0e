#include "vykorvane/conditions/condition_files.h"
#include "formats/element_types.h"

#include "formats/project_file_names.h"
#include "formats/simulation_case.h"
#include "platform/atomic_file.h"
#include "platform/file_commands.h"
#include "vykorvane/model/language.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

ConstraintBlock constraint_block_from_tables(const NodeConditionRecord* nodes, std::int32_t node_count,
                                             bool plane_model) {
    ConstraintBlock block;
    for (std::int32_t n = 1; n <= node_count; ++n) {
        const NodeConditionRecord& r = nodes[n];
        for (int dof = 1; dof <= 6; ++dof) {
            if (r.kind[dof] == 0) continue;
            ConstraintLine line;
            line.node = n;
            line.dof = written_dof(dof, plane_model);
            line.kind = r.kind[dof];
            line.value = r.value[dof];
            block.lines.push_back(line);
        }
    }
    return block;
}

SurfaceLoadBlock surface_block_from_tables(const ConditionModel& model, const ElementFaceLoadRecord* elements) {
    SurfaceLoadBlock block;
    for (std::int32_t e = 1; e <= model.element_count; ++e) {
        const int type = model.types[e];
        const ElementFaceLoadRecord& r = elements[e];
        const FaceSlotShape shape = face_slot_shape(type);
        const std::int32_t* flat = &r.face_nodes[0][0];
        for (int slot = 0; slot < 6; ++slot) {
            if (r.loaded[slot] != 1) continue;
            SurfaceLoadRow row;
            row.element = e;
            row.pressure = r.pressure[slot];
            // Plates and the 8-node shell write their own nodes, the others the face's.
            const int own = surface_row_layout(type).element_nodes ? element_node_count(type) : 0;
            if (own > 0) {
                for (int k = 0; k < own; ++k) row.nodes.push_back(model.connectivity[model.connectivity_start[e] + k]);
            } else {
                for (int k = 0; k < shape.stored; ++k) row.nodes.push_back(flat[slot * shape.stride + k]);
            }
            block.rows.push_back(row);
        }
    }
    return block;
}

void store_surface_rows(const ConditionModel& model, const SurfaceLoadBlock& block, NodeConditionRecord* nodes,
                        ElementFaceLoadRecord* elements) {
    for (const SurfaceLoadRow& row : block.rows) {
        if (row.element < 1 || row.element > model.element_count) continue;
        const FaceSlotShape shape = face_slot_shape(model.types[row.element]);
        if (!shape.stores) continue;
        ElementFaceLoadRecord& record = elements[row.element];
        int slot = 0;
        while (slot < 6 && record.loaded[slot] != 0) ++slot;
        if (slot == 6) continue;
        record.loaded[slot] = 1;
        record.pressure[slot] = row.pressure;
        std::int32_t* flat = &record.face_nodes[0][0];
        for (int k = 0; k < shape.stored && k < static_cast<int>(row.nodes.size()); ++k)
            flat[slot * shape.stride + k] = static_cast<std::int32_t>(row.nodes[static_cast<std::size_t>(k)]);
        for (long n : row.nodes) {
            if (n < 1 || n > model.node_count) continue;
            nodes[n].pressure_flag = 1;
            nodes[n].pressure = row.pressure;
        }
    }
}

ConditionFilesResult write_condition_blocks(const std::string& project_dir, int simulation_type, long load_case,
                                            const std::string& name, ConstraintBlock constraints,
                                            SurfaceLoadBlock surface_loads, const ConditionModel& model) {
    ConditionFilesResult result;
    const std::string constraints_path = project_dir + "/" + file_name::constraints;
    const std::string surface_path = project_dir + "/" + file_name::surface_loads;
    SurfaceLoadModel load_model;
    load_model.element_count = model.element_count;
    load_model.node_count = model.node_count;
    const std::int32_t* types = model.types;
    load_model.element_type = [types](long e) { return static_cast<int>(types[e]); };

    if (simulation_type != simulation_linear_strength) {
        constraints.has_header = false;
        Constraints file;
        file.blocks.push_back(constraints);
        result.constraints_written = write_constraints(constraints_path, file);
        if (!result.constraints_written) result.write_error = errno;
        surface_loads.load_case = 0;
        surface_loads.name.clear();
        SurfaceLoads loads;
        loads.blocks.push_back(surface_loads);
        result.surface_loads_written = write_surface_loads(surface_path, loads, load_model);
        if (!result.surface_loads_written && result.constraints_written) result.write_error = errno;
        result.surface_rows = !surface_loads.rows.empty();
    } else {
        // Constraints: the case's block is replaced; its mass flag and gravity stay.
        Constraints file;
        bool readable = true;
        if (platform::file_exists(constraints_path)) {
            ReadResult<Constraints> old = read_constraints(constraints_path);
            if (old)
                file = *old;
            else
                readable = false;
        }
        if (readable) {
            // The cases up to this one that the file lacks come as empty blocks.
            while (static_cast<long>(file.blocks.size()) < load_case)
                file.blocks.push_back(empty_load_case(static_cast<long>(file.blocks.size()) + 1, ""));
            ConstraintBlock& block = file.blocks[static_cast<std::size_t>(load_case - 1)];
            ConstraintBlock replaced = empty_load_case(load_case, name.empty() ? block.name : name);
            replaced.mass_flag = block.mass_flag;
            std::copy(std::begin(block.gravity), std::end(block.gravity), replaced.gravity);
            replaced.lines = constraints.lines;
            block = replaced;
            result.constraints_written = write_constraints(constraints_path, file);
            if (!result.constraints_written) result.write_error = errno;
        }
        // Surface loads: the block of the case is replaced or put in case order.
        SurfaceLoads loads;
        readable = true;
        if (platform::file_exists(surface_path)) {
            ReadResult<SurfaceLoads> old = read_surface_loads(surface_path, load_model);
            if (old)
                loads = *old;
            else
                readable = false;
        }
        if (readable) {
            surface_loads.load_case = load_case;
            surface_loads.name = name;
            auto at = std::find_if(loads.blocks.begin(), loads.blocks.end(),
                                   [&](const SurfaceLoadBlock& b) { return b.load_case >= load_case; });
            if (at != loads.blocks.end() && at->load_case == load_case) {
                if (surface_loads.name.empty()) surface_loads.name = at->name;
                *at = surface_loads;
            } else {
                loads.blocks.insert(at, surface_loads);
            }
            result.surface_loads_written = write_surface_loads(surface_path, loads, load_model);
            if (!result.surface_loads_written && result.constraints_written) result.write_error = errno;
            for (const SurfaceLoadBlock& b : loads.blocks) result.surface_rows = result.surface_rows || !b.rows.empty();
        }
    }
    if (!result.constraints_written)
        result.message = kept_file_message(file_name::constraints, result.write_error);
    else if (!result.surface_loads_written)
        result.message = kept_file_message(file_name::surface_loads, result.write_error);
    return result;
}

std::string kept_file_message(const std::string& file, int error) {
    return std::string(in_language("Kann ", "Cannot write ")) + file +
        in_language(" nicht schreiben, die alte Datei bleibt", ", the old file is kept") +
        (error != 0 ? " (" + error_reason(error) + ")" : std::string());
}
