#include "vykans/ansys_model.h"

namespace vykans {

AnsysModel* new_ansys_model() { return new AnsysModel(); }

AnsysLoads* new_ansys_loads() { return new AnsysLoads(); }

void free_ansys_model(AnsysModel* model) { delete model; }

void free_ansys_loads(AnsysLoads* loads) { delete loads; }

void add_material_property(AnsysModel* model, const AnsysProperty* property) {
    if (!model || !property) return;
    model->properties.push_back(*property);
    const EntryIndex added = static_cast<EntryIndex>(model->properties.size()) - 1;

    AnsysMaterial* material = nullptr;
    for (AnsysMaterial& m : model->materials) {
        if (m.number == property->material) {
            material = &m;
            break;
        }
    }
    // A material exists from its first MP line on, whatever that line's label.
    if (!material) {
        AnsysMaterial fresh;
        fresh.number = property->material;
        model->materials.push_back(fresh);
        material = &model->materials.back();
    }

    const std::string& label = property->label;
    if (label == "EX")
        material->ex = added;
    else if (label == "ALPX")
        material->alpx = added;
    // For an isotropic material the major and the minor Poisson's ratio are one.
    else if (label == "NUXY" || label == "PRXY")
        material->nuxy = added;
    else if (label == "DENS")
        material->dens = added;
    else if (label == "C")
        material->c = added;
}

void add_element_type(AnsysModel* model, const AnsysElementType* type) {
    if (model && type) model->element_types.push_back(*type);
}

void add_node(AnsysModel* model, const AnsysNode* node) {
    if (model && node) model->nodes.push_back(*node);
}

void add_element(AnsysModel* model, const AnsysElement* element) {
    if (!model || !element) return;
    model->elements.push_back(*element);
    AnsysElement& added = model->elements.back();
    added.first = static_cast<std::uint32_t>(model->element_nodes.size());
    added.stored = 0;
    added.given = 0;
}

void add_constraint(AnsysLoads* loads, const AnsysNodeLoad* constraint) {
    if (loads && constraint) loads->constraints.push_back(*constraint);
}

void add_force(AnsysLoads* loads, const AnsysNodeLoad* force) {
    if (loads && force) loads->forces.push_back(*force);
}

void add_face_load(AnsysLoads* loads, const AnsysFaceLoad* face_load) {
    if (loads && face_load) loads->face_loads.push_back(*face_load);
}

const AnsysMaterial* find_material(const AnsysModel& model, std::int32_t number) {
    for (const AnsysMaterial& m : model.materials)
        if (m.number == number) return &m;
    return nullptr;
}

const AnsysElementType* find_element_type(const AnsysModel& model, std::int32_t number) {
    for (const AnsysElementType& t : model.element_types)
        if (t.number == number) return &t;
    return nullptr;
}

const AnsysElement* find_element(const AnsysModel& model, std::int32_t number) {
    for (const AnsysElement& e : model.elements)
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace vykans
