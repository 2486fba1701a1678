#pragma once

#include "model/ControlCatalogue.h"

namespace omro
{

// Where the editor's picture of the surface draws each control and its caption, in plain pixel numbers so
// that anything able to draw a rectangle can draw the surface from them. The picture has two sections,
// each placed by the panel: the mixer (channel strips and user switches) and, on the X only, the control
// section (function keys, jog wheel, master fader). Every place is relative to its section's top left.

enum class SurfaceSection { mixer, control };

// The models whose picture shows a control.
enum class SurfaceModels { xOnly, xAndXs };

struct SurfaceBox
{
    int x = 0, y = 0, width = 0, height = 0;

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr int getRight() const { return x + width; }
    constexpr int getBottom() const { return y + height; }
};

// The text drawn beside a control. One without fixed text shows what the control sends, in place of the
// control's own face.
struct SurfaceCaption
{
    SurfaceBox bounds;                  // empty: the control has no caption
    const char* text = nullptr;

    constexpr bool exists() const { return ! bounds.isEmpty(); }
    constexpr bool showsMessage() const { return exists() && text == nullptr; }
};

struct ControlPlace
{
    int id = 0;
    ControlKind kind = ControlKind::button;
    SurfaceSection section = SurfaceSection::mixer;
    SurfaceModels models = SurfaceModels::xAndXs;
    SurfaceBox bounds;
    SurfaceCaption caption;
};

// The place of control id (1-114); nullptr for any other id.
const ControlPlace* findControlPlace (int id);

// The places of the section's controls, in id order.
juce::Array<ControlPlace> controlPlacesIn (SurfaceSection section);

// The area the section's controls and captions are laid out in, at 0, 0.
SurfaceBox sectionBounds (SurfaceSection section);

} // namespace omro
