// The brightness of the shaded display. The lights and material of the display
// settings add up (ambient, two diffuse lights and three specular highlights) to far
// more than full intensity: a face turned towards a light would come out pure white.
// The view therefore dims all lights together, by the one factor that keeps the
// brightest colour any face can take just below saturation. No GL here: the scene pass
// hands the dimmed colours to glLight.
#pragma once

// One light as the fixed-function pipeline of the view uses it: a direction towards
// the light in eye space (w = 0 positions; need not be of unit length) and its colours.
struct ViewLight {
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float direction[3];
};

struct ViewMaterial {
    float ambient_and_diffuse[3];
    float specular[3];
    float shininess;
};

// The share of full intensity the brightest lit colour may reach.
constexpr double lit_colour_ceiling = 0.9;

// The default ambient light of the scene, which GL adds besides the lights' own.
constexpr float scene_ambient = 0.2f;

// The colour of a face with the unit normal `normal` (eye space, the viewer looking
// down -z from far away) under `count` lights, channel by channel and unclamped, as
// GL's one-sided lighting computes it; `scale` multiplies every light colour and the
// scene ambient.
void lit_colour(const ViewLight* lights, int count, const ViewMaterial& material, const double normal[3], double scale,
                double colour[3]);

// The largest channel of lit_colour over all directions of the normal (sampled finely
// enough that no face can be brighter by more than a few thousandths).
double brightest_lit_channel(const ViewLight* lights, int count, const ViewMaterial& material);

// The factor for every light colour that brings the brightest channel down to
// lit_colour_ceiling; 1 when it stays below already (the lights are never brightened).
double light_dimming(const ViewLight* lights, int count, const ViewMaterial& material);
