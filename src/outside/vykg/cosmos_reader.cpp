#include "vykg/cosmos_reader.h"

#include "platform/input_file.h"

#include "vykg/nastran_reader.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace vykg {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';')) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// A number is whole only while a double holds it exactly; past that, or for a value no long can hold,
// the field is no number and the card becomes a fault instead of converting out of range.
bool integer(std::string_view s, long& v) {
    double d = 0;
    if (!parse_nastran_real(s, d) || !(std::fabs(d) <= 9.0e15) || d != std::trunc(d)) return false;
    v = static_cast<long>(d);
    return true;
}

struct Group {
    Shape solid_or_shell = Shape::tetra;
    bool plane = false;
    bool shell = false;
};

int label_dof(const std::string& label, const char* const* names) {
    for (int k = 0; k < 6; ++k) {
        if (label == names[k]) return k + 1;
    }
    return 0;
}

}  // namespace

void read_cosmos_text(std::string_view text, ForeignModel& model) {
    std::unordered_map<long, Group> groups;
    model.quads_may_be_plane = false;
    std::vector<std::string_view> f;
    std::vector<long> nodes;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '$' || line[0] == '#' || line.substr(0, 2) == "C*") continue;
        f.clear();
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            f.push_back(
                trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        const std::string name = upper(f[0]);
        const auto fault = [&](const char* what) {
            model.faults.push_back(name + " " + std::string(f.size() > 1 ? f[1] : "") + ": " + what);
        };
        const auto real = [&](std::size_t k, double& v) { return k < f.size() && parse_nastran_real(f[k], v); };
        const auto whole = [&](std::size_t k, long& v) { return k < f.size() && integer(f[k], v); };
        long id = 0;
        if (name == "ND") {
            double p[3] = {0, 0, 0};
            if (!whole(1, id) || id < 1 || !real(2, p[0]) || !real(3, p[1])) {
                fault("no node number or coordinates");
                continue;
            }
            real(4, p[2]);
            model.node_id.push_back(id);
            model.x.push_back(p[0]);
            model.y.push_back(p[1]);
            model.z.push_back(p[2]);
        } else if (name == "EGROUP") {
            if (!whole(1, id) || f.size() < 3) {
                fault("no group number or element name");
                continue;
            }
            const std::string kind = upper(f[2]);
            Group g;
            if (kind == "TETRA4" || kind == "TETRA10") {
                g.solid_or_shell = Shape::tetra;
            } else if (kind == "PLANE2D") {
                g.plane = true;
            } else if (kind == "SHELL3" || kind == "SHELL4" || kind == "SHELL6" || kind == "SHELL8") {
                g.shell = true;
            } else {
                ++model.unknown_cards["EGROUP " + kind];
                continue;
            }
            groups[id] = g;
        } else if (name == "EL") {
            long group = 0, count = 0;
            if (!whole(1, id) || id < 1 || !whole(3, group) || !whole(4, count) || count < 3 || count > 10 ||
                f.size() < static_cast<std::size_t>(5 + count)) {
                fault("no element number, group or nodes");
                continue;
            }
            const auto g = groups.find(group);
            if (g == groups.end()) {
                fault("its group is not defined before it");
                continue;
            }
            nodes.assign(static_cast<std::size_t>(count), 0);
            bool ok = true;
            for (long k = 0; k < count; ++k)
                ok = ok && whole(5 + static_cast<std::size_t>(k), nodes[k]) && nodes[k] > 0;
            if (!ok) {
                fault("a node is no number");
                continue;
            }
            Shape shape;
            if (g->second.plane) {
                shape = count == 4 || count == 8 ? Shape::plane_quad : Shape::plane_tria;
                if (count != 3 && count != 4 && count != 6 && count != 8) ok = false;
            } else if (g->second.shell) {
                shape = count == 4 || count == 8 ? Shape::quad : Shape::tria;
                if (count != 3 && count != 4 && count != 6 && count != 8) ok = false;
            } else {
                shape = Shape::tetra;
                ok = count == 4 || count == 10;
            }
            if (!ok) {
                fault("the element has not the node count of its group");
                continue;
            }
            model.add_element(id, shape, group, nodes.data(), static_cast<int>(count));
        } else if (name == "MPROP") {
            if (!whole(1, id)) {
                fault("no material set");
                continue;
            }
            ForeignMaterial& m = model.materials[id];
            if (model.properties[id].material == 0) model.properties[id].material = id;
            for (std::size_t k = 2; k + 1 < f.size(); k += 2) {
                const std::string key = upper(f[k]);
                double v = 0;
                if (!real(k + 1, v)) continue;
                if (key == "EX") m.young = v;
                if (key == "NUXY") m.poisson = v;
            }
        } else if (name == "RCONST") {
            double t = 0;
            if (!whole(1, id) || !real(5, t)) {
                fault("no group or thickness");
                continue;
            }
            ForeignProperty& p = model.properties[id];
            p.thickness = t;
            if (p.material == 0) p.material = id;
        } else if (name == "DND" || name == "FND") {
            static const char* const displacement[6] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};
            static const char* const force[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
            double v = 0;
            if (!whole(1, id) || f.size() < 3 || !real(3, v)) {
                fault("no node, label or value");
                continue;
            }
            const std::string label = upper(f[2]);
            if (name == "DND" && label == "AL") {
                for (int d = 1; d <= 6; ++d) model.loads.push_back({id, d, 2, v, false});
            } else {
                const int dof = label_dof(label, name == "DND" ? displacement : force);
                if (dof == 0) {
                    fault("an unknown label");
                    continue;
                }
                model.loads.push_back({id, dof, name == "DND" ? 2 : 1, v, false});
            }
        } else if (name == "PEL") {
            long face = 0;
            double v = 0;
            if (!whole(1, id) || !whole(2, face) || !real(3, v)) {
                fault("no element, face or pressure");
                continue;
            }
            model.pressures.push_back({id, v, 0, 0, static_cast<int>(face)});
        } else {
            ++model.unknown_cards[name];
            continue;
        }
        ++model.known_cards;
    }
}

bool read_cosmos_file(const std::string& path, ForeignModel& model) {
    if (!platform::input_file_refusal(path).empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    read_cosmos_text(text, model);
    return true;
}

}  // namespace vykg
