#include "vykorvane/structure/cross_section.h"

#include <cmath>
#include <cstdio>

#include "formats/text_lines.h"
#include "vykorvane/model/language.h"

const char cross_section_input_letters[cross_section_input_count] = {'D', 'd', 'B', 'b', 'H', 'h'};

namespace {
constexpr double short_pi = 3.141593;
enum { in_D, in_d, in_B, in_b, in_H, in_h };

CrossSectionValues circle(double D) {
    CrossSectionValues v;
    v.area = short_pi * std::pow(D * 0.5, 2);
    const double i = short_pi * D * D * D * D * 0.015625;
    v.iyy = v.izz = i;
    v.ymax = v.zmax = D * 0.5;
    v.it = i + i;
    const double w = i / (D * 0.5);
    v.wt = w + w;
    return v;
}

CrossSectionValues tube(double D, double d) {
    CrossSectionValues v;
    const double R = D * 0.5, r = d * 0.5;
    v.area = short_pi * (std::pow(R, 2) - std::pow(r, 2));
    const double i = short_pi * (std::pow(R, 4) - std::pow(r, 4)) * 0.25;
    v.iyy = v.izz = i;
    v.ymax = v.zmax = R;
    v.it = i + i;
    const double w = i / R;
    v.wt = w + w;
    return v;
}

CrossSectionValues rectangle(double B, double H) {
    CrossSectionValues v;
    v.area = B * H;
    v.iyy = H * std::pow(B, 3) / 12;
    v.izz = B * std::pow(H, 3) / 12;
    v.ymax = B * 0.5;
    v.zmax = H * 0.5;
    // Saint-Venant torsion of a solid rectangle, long side L and short side s, by the
    // series fits of Roark: they meet the tabled coefficients (0.141, 0.229, 0.263,
    // 0.281, 0.312 for It; 0.208, 0.246, 0.267, 0.282, 0.312 for Wt at L/s = 1, 2, 3,
    // 4, 10) and stay smooth and positive for every side ratio.
    const double L = B > H ? B : H;
    const double s = B > H ? H : B;
    const double r = s / L;
    v.it = L * std::pow(s, 3) * (1.0 / 3.0 - 0.21 * r * (1 - std::pow(r, 4) / 12));
    v.wt = L * s * s / (3 * (1 + 0.6095 * r + 0.8865 * r * r - 1.8023 * std::pow(r, 3) + 0.9100 * std::pow(r, 4)));
    return v;
}

CrossSectionValues hollow_rectangle(double B, double b, double H, double h) {
    CrossSectionValues v;
    const double Bm = (B + b) * 0.5, Hm = (H + h) * 0.5;
    v.area = B * H - b * h;
    v.iyy = (H * std::pow(B, 3) - h * std::pow(b, 3)) / 12;
    v.izz = (B * std::pow(H, 3) - b * std::pow(h, 3)) / 12;
    v.ymax = B * 0.5;
    v.zmax = H * 0.5;
    v.it = 2 * (std::pow(Bm, 2) * std::pow(Hm, 2)) / ((B + b) / (H - h) + (H + h) / (B - b));
    const double t = H - h > B - b ? (B - b) * 0.5 : (H - h) * 0.5;
    v.wt = 2 * Bm * Hm * t;
    return v;
}

CrossSectionValues i_profile(double B, double b, double H, double h) {
    CrossSectionValues v;
    v.area = 2 * B * h + (H - 2 * h) * b;
    v.iyy = (2 * h * std::pow(B, 3) + std::pow(b, 3) * (H - 2 * h)) / 12;
    v.izz = (B * std::pow(H, 3) - (B - b) * std::pow(H - 2 * h, 3)) / 12;
    v.ymax = B * 0.5;
    v.zmax = H * 0.5;
    v.it = (1.31 / 3) * (2 * B * std::pow(h, 3) + (H - 2 * h) * std::pow(b, 3));
    v.wt = v.it / (b > h ? b : h);
    return v;
}

CrossSectionValues cross(double B, double b, double H, double h) {
    CrossSectionValues v;
    v.area = H * B - (H - h) * (B - b);
    v.iyy = (h * std::pow(B, 3) + (H - h) * std::pow(b, 3)) / 12;
    v.izz = (b * std::pow(H, 3) + (B - b) * std::pow(h, 3)) / 12;
    v.ymax = B * 0.5;
    v.zmax = H * 0.5;
    v.it = (1.17 / 3) * (H * std::pow(b, 3) + (B - b) * std::pow(h, 3));
    v.wt = v.it / (b > h ? b : h);
    return v;
}

std::string first_word_of(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    const std::size_t end = text.find_first_of(" \t\r\n", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}
}  // namespace

bool profile_uses_input(int profile, int input) {
    switch (input) {
    case in_D: return profile == 1 || profile == 2;
    case in_d: return profile == 2;
    case in_B:
    case in_H: return profile >= 3 && profile <= 6;
    case in_b:
    case in_h: return profile >= 4 && profile <= 6;
    default: return false;
    }
}

CrossSectionValues compute_cross_section(int profile, const double in[cross_section_input_count]) {
    switch (profile) {
    case 1: return circle(in[in_D]);
    case 2: return tube(in[in_D], in[in_d]);
    case 3: return rectangle(in[in_B], in[in_H]);
    case 4: return hollow_rectangle(in[in_B], in[in_b], in[in_H], in[in_h]);
    case 5: return i_profile(in[in_B], in[in_b], in[in_H], in[in_h]);
    case 6: return cross(in[in_B], in[in_b], in[in_H], in[in_h]);
    default: return CrossSectionValues{};
    }
}

std::string cross_section_input_message(const std::string& text, int input, double& value) {
    const std::string letter(1, cross_section_input_letters[input]);
    const std::string word = first_word_of(text);
    const std::string above_zero =
        is_german() ? "Bitte Zahl groesser 0 angeben bei " + letter : "Please insert value exceeding 0 at " + letter;
    if (word.empty() || word[0] < '0' || word[0] > '9') return above_zero;
    double parsed = 0;
    if (word.find(',') != std::string::npos || !parse_double(word, parsed) || !std::isfinite(parsed))
        return is_german() ? "Bitte Gleitkomma mit \".\" bei " + letter : "Please insert float at " + letter;
    if (!(parsed > 0)) return above_zero;
    value = parsed;
    return std::string();
}

std::string cross_section_relation_message(int profile, const double in[cross_section_input_count]) {
    if (profile == 2 && in[in_d] >= in[in_D]) return is_german() ? "D muss groesser d sein" : "D has to exceed d";
    if (profile >= 4 && profile <= 6) {
        if (in[in_h] >= in[in_H]) return is_german() ? "H muss groesser h sein" : "H has to exceed h";
        if (in[in_b] >= in[in_B]) return is_german() ? "B muss groesser b sein" : "B has to exceed b";
    }
    if (profile == 5 && in[in_H] <= 2 * in[in_h]) return is_german() ? "H muss groesser 2h sein" : "H has to exceed 2h";
    return std::string();
}

std::string cross_section_text(double value) { return format_lg(value); }

std::string cross_section_entry_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}
