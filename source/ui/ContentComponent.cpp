/*
 * Builds the editor's main panel and ties its selectors, commands and pictures to the shared
 * model. A click, an arrow key or a touch on the hardware selects one control of the surface; the
 * selectors are then filled from the model's tables for that control, and a choice made in them
 * goes back through comboBoxChanged into the control. Which control is selected is kept only in
 * the buttons' toggle states, so code that needs it asks getSelectedControl. A change of mode or
 * map runs refresh, which binds the controls again and rebuilds what is shown. isXS decides the
 * picture, the width and whether the control section takes part.
 */
#include "ui/ContentComponent.h"
#include "ui/wizard/FirmwareUpgradeComponent.h"
#include "ui/AboutComponent.h"
#include "ui/NativeUserPrompts.h"
#include "model/SharedMessages.h"
#include "model/SurfaceControls.h"
#include "model/ZentrolaProX.h"
#include "OmroBinaryData.h"

#include <algorithm>
#include <tuple>

namespace omro
{

namespace
{
    // Whether the pointer is over the product picture; one flag for the whole program.
    bool productHovered = false;

    ZentrolaProX& model() { return *ZentrolaProX::getInstance(); }

    // Message type nibbles in the order of the type selector's rows (button: rows 0-2; other kinds: 1 and 3).
    constexpr int typeNibbleRows[] { MessageType::note, MessageType::cc, MessageType::program, MessageType::pitch };

    // Turns an item id of the type selector back into a nibble; the ids are those fillSelector
    // gives out, so the two must change together. A button's items 1, 2, 3 give rows 0, 1, 2;
    // another control's items 1, 2 give rows 1 and 3. Id 0, which means nothing is selected, gives
    // row -1 for both kinds and so the result -1.
    int typeNibbleForItem (int controlId, int itemId)
    {
        const auto row = isButtonControl (controlId) ? itemId - 1 : 2 * (itemId - 1) + 1;
        return juce::isPositiveAndBelow (row, (int) std::size (typeNibbleRows)) ? typeNibbleRows[row] : -1;
    }

    // Letter keys arrive in upper or lower case depending on the platform and Shift; both mean the command.
    bool isLetterKey (const juce::KeyPress& key, juce::juce_wchar letter)
    {
        return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == letter;
    }

    // Tab's order: the panel's own list of stops, which the window wraps around at either end.
    class PanelTabOrder : public juce::ComponentTraverser
    {
    public:
        explicit PanelTabOrder (ContentComponent& panelToUse) : panel (panelToUse) {}

        juce::Component* getDefaultComponent (juce::Component*) override
        {
            const auto stops = panel.getTabStops();
            return stops.empty() ? nullptr : stops.front();
        }

        juce::Component* getNextComponent (juce::Component* current) override     { return step (current, 1); }
        juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
        std::vector<juce::Component*> getAllComponents (juce::Component*) override { return panel.getTabStops(); }

    private:
        // Moves by one place in the list of stops, +1 forwards and -1 backwards. The list is
        // fetched anew for each step, because the selection and the enabled state of the
        // components change what is in it.
        juce::Component* step (juce::Component* current, int by)
        {
            const auto stops = panel.getTabStops();

            if (stops.empty())
                return nullptr;

            // From the panel itself the first or last stop; from any control of the surface the surface's stop.
            if (current == &panel)
                return by > 0 ? stops.front() : stops.back();

            auto index = (int) (std::find (stops.begin(), stops.end(), current) - stops.begin());

            // find leaves index at the list's size for a component that is no stop. A surface
            // control that has the focus without being the surface's stop is counted as that stop,
            // which is the first one whenever the surface has any selectable control.
            if (index == (int) stops.size() && dynamic_cast<MappableButton*> (current) != nullptr
                 && dynamic_cast<MappableButton*> (stops.front()) != nullptr)
                index = 0;

            const auto next = index + by;
            // Both ends need their test. With 5 stops, a step on from index 4 gives 5, which is
            // out of range and returns null; an unknown component has index 5, and a step back
            // from there would reach the valid index 4 if index itself were not checked.
            return index < (int) stops.size() && juce::isPositiveAndBelow (next, (int) stops.size()) ? stops[(size_t) next] : nullptr;
        }

        ContentComponent& panel;
    };

    // The order in which a reader meets components of one parent: by rows, then from left to right.
    void sortInReadingOrder (std::vector<juce::Component*>& components)
    {
        // Stable, so that components at the very same place keep their child order and Tab does
        // not jump about between two calls.
        std::stable_sort (components.begin(), components.end(), [] (const juce::Component* a, const juce::Component* b)
        {
            // A row means exactly the same y: a component one pixel higher comes before everything
            // in the row it seems to belong to.
            return std::make_tuple (a->getY(), a->getX()) < std::make_tuple (b->getY(), b->getX());
        });
    }

    constexpr juce::uint32 focusMarkColour = 0xff1e90ff;

    juce::Rectangle<float> hoverBoxFor (juce::Point<float> pointer, float width)
    {
        // The box starts at the pointer and is centred on its height: for a pointer at y 50 it
        // reaches from 40 to 60.
        return { pointer.x, pointer.y - 10.0f, width, 20.0f };
    }
}

const juce::String ContentComponent::notEditableTip ("Only User Defined (MCP) mode can be edited.");

// fileFlows and surfaceLink are given *prompts, so prompts has to be constructed before them.
// Members are initialised in the order of their declaration in the class, not in the order of this
// list.
ContentComponent::ContentComponent()
    : prompts (std::make_unique<NativeUserPrompts> (this)),
      fileFlows (model(), *prompts),
      undoRedo (model()),
      surfaceLink (model(), *prompts, *this)
{
    tooltipWindow.setMillisecondsBeforeTipAppears (0);
    // Set before setSize below, whose call of resized already reads it.
    isXS = false;
    logoHovered = false;
    // The flag belongs to the program and not to the panel, so a new panel clears what an earlier
    // one may have left in it.
    productHovered = false;

    addAndMakeVisible (mixerSection);
    addAndMakeVisible (controlSection);

    auto addSelector = [this] (juce::Label& caption, juce::ComboBox& box, const juce::String& text)
    {
        addAndMakeVisible (caption);
        caption.setText (text, juce::dontSendNotification);
        caption.setColour (juce::Label::textColourId, juce::Colours::black);
        caption.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (box);
        box.addListener (this);
    };

    addSelector (controlModeLabel, controlModeBox, "Control Mode");
    addSelector (messageLabel, messageBox, "Message");
    addSelector (channelLabel, channelBox, "Channel");
    addSelector (msgTypeLabel, msgTypeBox, "Msg Type");

    for (auto [button, text] : { std::pair<CommandButton*, const char*> { &saveFileButton, "Save File" },
                                 { &loadFileButton, "Load File" }, { &sendDataButton, "Send Data" },
                                 { &firmwareUpgradeButton, "Firmware Upgrade" }, { &connectButton, "Connect" } })
    {
        addAndMakeVisible (*button);
        button->setButtonText (text);
    }

    // Finds the command buttons among the children added so far; one added further down would get
    // no listener.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<CommandButton*> (child))
            button->addListener (this);

    addAndMakeVisible (connectionLabel);
    connectionLabel.setFont (juce::Font (12.0f));
    connectionLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    connectionLabel.setJustificationType (juce::Justification::centredRight);

    // Clicks on the surface's buttons reach the panel only through this registration.
    const auto numSectionChildren = juce::jmax (mixerSection.getNumChildComponents(), controlSection.getNumChildComponents());

    // Runs to the larger of the two child counts. For the section with fewer children
    // getChildComponent returns null past its end, and the cast then gives null too, so the index
    // needs no check of its own.
    for (int i = 0; i < numSectionChildren; ++i)
        for (auto* section : { static_cast<juce::Component*> (&mixerSection), static_cast<juce::Component*> (&controlSection) })
            if (auto* button = dynamic_cast<juce::Button*> (section->getChildComponent (i)))
                button->addListener (this);

    logoImage = juce::ImageCache::getFromMemory (OmroBinaryData::logo_png, OmroBinaryData::logo_pngSize);
    productImageX = juce::ImageCache::getFromMemory (OmroBinaryData::zentrolaProX_png, OmroBinaryData::zentrolaProX_pngSize);
    productImageXS = juce::ImageCache::getFromMemory (OmroBinaryData::zentrolaProXS_png, OmroBinaryData::zentrolaProXS_pngSize);

    // A replaced map also sets the mode selector from the model; an undo or redo step refreshes
    // the controls and leaves that selector as it is.
    fileFlows.onMapReplaced = [this] { showModelsMode(); };
    undoRedo.onStepped = [this] { refresh(); };

    // Over the surface's buttons, which it only draws on.
    addAndMakeVisible (controlMarks);
    addAndMakeVisible (sharedWithLabel);
    sharedWithLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb34700));
    sharedWithLabel.setFont (juce::Font (12.0f));
    sharedWithLabel.setMinimumHorizontalScale (0.7f);
    sharedWithLabel.setJustificationType (juce::Justification::centredLeft);

    // The model's product code has to agree with isXS from the start, since updateSharedMessages
    // reads it back from the model to find the controls that share a message.
    model().setProductCode (isXS ? xsProductCode : xProductCode);
    // Runs resized at once. The layout takes the mixer section's top from the height of the
    // product picture, so the images have to be loaded by now.
    setSize (1010, 670);

    // The panel takes the keys (I, R, undo) as soon as its window is active, without a click first.
    setWantsKeyboardFocus (true);
    // A key that a focused control does not use travels up through its parents, and a parent's key
    // listeners are asked before the next parent. That brings the arrows to the two-argument
    // keyPressed before they reach the panel's own.
    mixerSection.addKeyListener (this);
    controlSection.addKeyListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ContentComponent::~ContentComponent()
{
    // The desktop outlives the panel and would go on calling a destroyed listener.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

// Takes ownership of the new prompts, which must not be null as they are dereferenced at once. The
// assignment destroys the old ones, so both parts that were given them get the new object straight
// away.
void ContentComponent::setUserPrompts (std::unique_ptr<UserPrompts> newPrompts)
{
    jassert (newPrompts != nullptr);
    prompts = std::move (newPrompts);
    fileFlows.setUserPrompts (*prompts);
    surfaceLink.setUserPrompts (*prompts);
}

//==============================================================================
void ContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));

    const juce::Rectangle<float> panel (12.0f, 12.0f, (float) getWidth() - 24.0f, 570.0f);
    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillRoundedRectangle (panel, 15.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.drawRoundedRectangle (panel, 15.0f, 2.0f);

    drawImages (g);

    juce::String hoverText;
    float hoverWidth = 0.0f;

    // The logo goes before the product, and the widths are 51.8 and 185; getHoverBoxArea repeats
    // both the order and the widths. If the two differ, a moved box is not fully repainted and
    // leaves traces.
    if (logoHovered)
    {
        hoverText = "About..";
        hoverWidth = 51.8f;
    }
    else if (productHovered)
    {
        hoverText = "ZentrolaProX <=> ZentrolaProXS";
        hoverWidth = 185.0f;
    }
    else
    {
        return;
    }

    const auto box = hoverBoxFor (lastMousePosition, hoverWidth);
    g.setColour (juce::Colour (0xdfffffff));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (juce::Colours::black);
    g.drawText (hoverText, juce::Rectangle<int> ((int) box.getX(), (int) box.getY(), (int) box.getWidth(), (int) box.getHeight()),
                juce::Justification::centred, true);
}

void ContentComponent::paintOverChildren (juce::Graphics& g)
{
    const auto area = getFocusMarkArea();

    if (area.isEmpty())
        return;

    g.setColour (juce::Colour (focusMarkColour));
    // The stroke is 2 wide and centred on its outline, so half of it lies outside the rectangle.
    // Reducing by 1 keeps it within the area that globalFocusChanged repaints.
    g.drawRoundedRectangle (area.toFloat().reduced (1.0f), 3.0f, 2.0f);
}

// Empty when nothing inside the panel has the focus, which includes the panel itself and
// components of other windows. Otherwise the focused component's bounds in the panel's
// coordinates, with 3 pixels on each side for the mark.
juce::Rectangle<int> ContentComponent::getFocusMarkArea() const
{
    auto* focused = focusedChild.getComponent();

    if (focused == nullptr || focused == this || ! isParentOf (focused))
        return {};

    // A component can be visible itself while its section is hidden, so each parent up to the
    // panel is checked. The loop is sure to reach the panel, because isParentOf has just confirmed
    // it.
    for (auto* c = focused; c != this; c = c->getParentComponent())
        if (! c->isVisible())
            return {};

    return getLocalArea (focused, focused->getLocalBounds()).expanded (3);
}

void ContentComponent::globalFocusChanged (juce::Component* focused)
{
    // Only the old and the new mark are drawn again.
    repaint (getFocusMarkArea());
    // Stored between the two repaints: getFocusMarkArea reads focusedChild, so the call before
    // this line covers the old mark and the one after it the new.
    focusedChild = focused;
    repaint (getFocusMarkArea());
}

juce::Rectangle<int> ContentComponent::getHoverBoxArea() const
{
    const auto width = logoHovered ? 51.8f : productHovered ? 185.0f : 0.0f;

    if (width <= 0.0f)
        return {};

    // Rounded outwards, with a pixel more for the soft edges. A logo box at pointer (100, 50)
    // covers x 100 to 151.8 and y 40 to 60; the area becomes x 99 to 153 and y 39 to 61.
    return hoverBoxFor (lastMousePosition, width).getSmallestIntegerContainer().expanded (1);
}

void ContentComponent::drawImages (juce::Graphics& g)
{
    g.drawImage (logoImage, 24, 24, logoImage.getWidth() / 2, logoImage.getHeight() / 2,
                 0, 0, logoImage.getWidth(), logoImage.getHeight());

    const auto& product = isXS ? productImageXS : productImageX;
    const auto area = getProductImageArea();
    g.drawImage (product, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, 0, product.getWidth(), product.getHeight());
}

juce::Rectangle<int> ContentComponent::getLogoArea() const
{
    return { 34, 24, logoImage.getWidth() / 2, logoImage.getHeight() / 2 };
}

juce::Rectangle<int> ContentComponent::getProductImageArea() const
{
    const auto& product = isXS ? productImageXS : productImageX;
    // The left edge comes from the XS picture for both models, so it stays put when they are
    // switched. If the XS picture were 400 pixels wide, it would be drawn 200 wide from x 202 and
    // so centred on 302; the other model's picture would start at 202 as well.
    return { 302 - productImageXS.getWidth() / 4, 24, product.getWidth() / 2, product.getHeight() / 2 };
}

//==============================================================================
void ContentComponent::resized()
{
    layoutSelectors();
    layoutCommandButtons();
    mixerSection.setBounds (0, getProductImageArea().getBottom(), 540, 500);

    controlMarks.setBounds (getLocalBounds());
    // Between Firmware Upgrade and Connect, beside the message editor it belongs to; the line below it
    // is the connected model's.
    sharedWithLabel.setBounds (firmwareUpgradeButton.getRight() + 8, getHeight() - 40, 174, 16);

    // The XS hides the control section, which keeps its last bounds. Going back to the wider model
    // changes the panel's width, and that runs this layout again and places it.
    if (isXS)
        return;

    controlSection.setBounds (mixerSection.getRight(), 22, 450, getHeight());
}

// Each selector starts 30 after the end of the one before: at x 45, 275, 415 and 555. The last one
// ends at 755, just inside the 760 of the narrower XS panel, so a wider selector or gap would be
// cut off there.
void ContentComponent::layoutSelectors()
{
    const auto y = getHeight() - 65;
    int x = 45;

    for (auto [caption, box, width] : { std::tuple<juce::Label*, juce::ComboBox*, int> { &controlModeLabel, &controlModeBox, 200 },
                                        { &msgTypeLabel, &msgTypeBox, 110 }, { &channelLabel, &channelBox, 110 },
                                        { &messageLabel, &messageBox, 200 } })
    {
        box->setBounds (x, y, width, 22);
        caption->setBounds (x, getHeight() - 85, width, 22);
        x = box->getRight() + 30;
    }
}

void ContentComponent::layoutCommandButtons()
{
    const auto y = getHeight() - 33;
    firmwareUpgradeButton.setBounds (65, y, 94, 23);

    // Gives 343 as the left edge of Connect. With steps of 106, a button of 94 and a gap of 12,
    // the four buttons start at 343, 449, 555 and 661 and end at 755, in line with the message
    // selector above.
    int x = 65 + 94 + 184;

    for (auto* button : { &connectButton, &sendDataButton, &loadFileButton, &saveFileButton })
    {
        button->setBounds (x, y, 94, 23);
        x += 106;
    }

    connectionLabel.setBounds (firmwareUpgradeButton.getRight() + 6, y + 10, connectButton.getX() - firmwareUpgradeButton.getRight() - 12, 16);
}

//==============================================================================
void ContentComponent::mouseMove (const juce::MouseEvent& e)
{
    // Only the hover box's old and new place are drawn again; elsewhere a move changes nothing.
    const auto before = getHoverBoxArea();
    // The old area has to be measured before the position and the flags change, since
    // getHoverBoxArea works from them. While the pointer is over neither picture both areas are
    // empty, hence equal, and nothing is repainted.
    lastMousePosition = e.position;
    logoHovered = getLogoArea().contains (e.getPosition());
    productHovered = getProductImageArea().contains (e.getPosition());
    const auto after = getHoverBoxArea();

    if (before != after)
    {
        repaint (before);
        repaint (after);
    }
}

void ContentComponent::mouseExit (const juce::MouseEvent&)
{
    // Measured first: once the flags are cleared the area is empty and the old box would stay on
    // the screen.
    const auto before = getHoverBoxArea();
    logoHovered = false;
    productHovered = false;
    repaint (before);
}

void ContentComponent::mouseDown (const juce::MouseEvent& e)
{
    if (getProductImageArea().contains (e.getPosition()))
    {
        showModel (! isXS);
    }
    else if (getLogoArea().contains (e.getPosition()))
    {
        // Cleared before the about box opens, or the hover text would stay painted until the next
        // mouse event reaches the panel.
        logoHovered = false;
        repaint();
        showAboutBox();
    }
}

bool ContentComponent::keyPressed (const juce::KeyPress& key)
{
    // With the focus on the panel itself the arrows move over the surface; a selector or a command that
    // has the focus keeps them.
    if (const auto direction = arrowDirection (key); direction.has_value() && hasKeyboardFocus (false))
    {
        moveSelection (*direction);
        return true;
    }

    // Asked before the letters, so a key that undo or redo takes never counts as a command letter
    // as well.
    if (undoRedo.keyPressed (key))
        return true;

    if (isLetterKey (key, 'I'))
    {
        prompts->showInformation ("System Infomation:", buildSystemReport());
    }
    else if (isLetterKey (key, 'R') && ! key.getModifiers().isCommandDown())
    {
        // Reached only without the command modifier, so a shortcut such as Ctrl+R does not reset
        // the map.
        model().resetCurrentMap();
        refresh();
    }

    return juce::Component::keyPressed (key);
}

bool ContentComponent::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // As a section's key listener this gets the section as the originating component, even when
    // one of its buttons has the focus. Keys other than the arrows return false and go on up to
    // the panel, which is how I, R and undo work from a surface control too.
    if (originatingComponent != &mixerSection && originatingComponent != &controlSection)
        return false;

    if (const auto direction = arrowDirection (key))
    {
        moveSelection (*direction);
        return true;
    }

    return false;
}

//==============================================================================
void ContentComponent::setXSModel (bool xs)
{
    // The XS has no control section: a control of it cannot stay selected and editable.
    if (xs)
    {
        if (auto* selected = getSelectedControl(); selected != nullptr && controlSection.isParentOf (selected))
        {
            deselectAllControls();

            // The selectors are filled only for a selected control, so nothing else would empty
            // them here. The list of values is cleared along with the items because the two are
            // matched by index.
            for (auto* box : { &messageBox, &msgTypeBox, &channelBox })
            {
                box->clear (juce::dontSendNotification);
                box->getValues().clear();
                box->setEnabled (false);
                box->setTooltip ({});
            }
        }
    }

    // Has to change before setSize, whose call of resized chooses the picture and the layout by
    // it.
    isXS = xs;
    controlSection.setVisible (! xs);
    model().setProductCode (xs ? xsProductCode : xProductCode);
    setSize (xs ? 760 : 1010, getHeight());
    // Controls the model lacks share nothing with those it has.
    updateSharedMessages();

    // Told last, when the model's product code, the size and the marks already fit the new model.
    if (onModelShown != nullptr)
        onModelShown (xs);
}

void ContentComponent::showAboutBox()
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new AboutComponent());
    options.dialogTitle = "About This Omro";
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.componentToCentreAround = nullptr;
    prompts->launchAsync (options);
}

//==============================================================================
void ContentComponent::buttonClicked (juce::Button* button)
{
    if (button == &connectButton)            surfaceLink.connect();
    else if (button == &sendDataButton)      surfaceLink.sendData();
    else if (button == &loadFileButton)      fileFlows.loadFile();
    else if (button == &saveFileButton)      fileFlows.saveFile();
    else if (button == &firmwareUpgradeButton) startFirmwareUpgrade();
    else if (auto* control = dynamic_cast<MappableButton*> (button))
        selectControl (*control);
}

// Clears every toggle before setting one, which keeps at most one control selected;
// getSelectedControl relies on that. The toggles change without notification, so selecting a
// control by code does not come back as a click.
void ContentComponent::selectControl (MappableButton& control)
{
    deselectAllControls();
    control.setToggleState (true, juce::dontSendNotification);
    showControl (control);
    control.setTooltip (control.getHoverText());
}

// Lists the visible, enabled controls, all of the mixer section before those of the control
// section. With the XS shown the control section is hidden and adds none, so neither the arrows
// nor Tab can reach it.
juce::Array<MappableButton*> ContentComponent::getSelectableControls()
{
    juce::Array<MappableButton*> controls;

    for (auto* section : { static_cast<juce::Component*> (&mixerSection), static_cast<juce::Component*> (&controlSection) })
    {
        if (! section->isVisible())
            continue;

        std::vector<juce::Component*> children;

        for (auto* child : section->getChildren())
            if (auto* button = dynamic_cast<MappableButton*> (child); button != nullptr && button->isVisible() && button->isEnabled())
                children.push_back (button);

        // Sorted section by section, because positions count from the parent's corner and cannot
        // be compared across the two sections.
        sortInReadingOrder (children);

        for (auto* child : children)
            controls.add (static_cast<MappableButton*> (child));
    }

    return controls;
}

// With no selection, or one that is hidden or disabled, any arrow goes to the first control. With
// no neighbour in the direction, the selection stays where it is and the control still takes the
// focus.
void ContentComponent::moveSelection (NavigationDirection direction)
{
    const auto controls = getSelectableControls();

    if (controls.isEmpty())
        return;

    auto* target = controls.getFirst();

    if (auto* selected = getSelectedControl(); selected != nullptr && controls.contains (selected))
    {
        juce::Array<juce::Rectangle<int>> areas;

        // Brought into the panel's coordinates so that an arrow can cross from one section to the
        // other. The areas keep the order of controls, which lets the index found below pick the
        // control.
        for (auto* control : controls)
            areas.add (getLocalArea (control, control->getLocalBounds()));

        const auto nearest = nearestInDirection (getLocalArea (selected, selected->getLocalBounds()), areas, direction);
        target = nearest >= 0 ? controls[nearest] : selected;
    }

    if (! target->getToggleState())
        selectControl (*target);

    target->grabKeyboardFocus();
}

std::vector<juce::Component*> ContentComponent::getTabStops()
{
    std::vector<juce::Component*> stops;

    if (const auto controls = getSelectableControls(); ! controls.isEmpty())
    {
        auto* selected = getSelectedControl();
        // The whole surface is one stop: Tab enters at the selected control and the arrows move on
        // from there. A null selection is not in the list and falls back to the first control.
        stops.push_back (controls.contains (selected) ? selected : controls.getFirst());
    }

    std::vector<juce::Component*> others;

    for (auto* child : getChildren())
        if (child != &mixerSection && child != &controlSection && child->getWantsKeyboardFocus()
             && child->isVisible() && child->isEnabled())
            others.push_back (child);

    sortInReadingOrder (others);
    stops.insert (stops.end(), others.begin(), others.end());
    return stops;
}

std::unique_ptr<juce::ComponentTraverser> ContentComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<PanelTabOrder> (*this);
}

void ContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &controlModeBox)
    {
        const auto mode = controlModeBox.getSelectedItemIndex();

        // The index is -1 when nothing is selected; the test keeps that from being cast to a mode.
        if (juce::isPositiveAndBelow (mode, numSupportedModes))
            model().setMode ((ControlMode) mode);

        refresh();
        return;
    }

    auto* selected = getSelectedControl();

    if (selected == nullptr)
        return;

    if (box == &messageBox)
    {
        selected->setValue (messageBox.getSelectedValue());
    }
    else if (box == &msgTypeBox)
    {
        const auto nibble = typeNibbleForItem (selected->getControlNumber(), msgTypeBox.getSelectedId());

        if (nibble < 0)
            return;

        selected->setType (nibble);
        // The labels of the message choices depend on the type, so the list is built again after
        // the type has changed.
        fillSelector (messageBox, *selected);
    }
    else if (box == &channelBox)
    {
        const auto channel = channelBox.getSelectedId();

        // The selected id is 0 when there is no choice, which gives -1 here and is refused; ids 1
        // to 16 pass and are the channel itself.
        if (juce::isPositiveAndBelow (channel - 1, 16))
            selected->setChannel (channel);
    }

    updateSharedMessages();
}

//==============================================================================
void ContentComponent::showControl (MappableButton& button)
{
    fillSelector (channelBox, button);
    fillSelector (msgTypeBox, button);
    fillSelector (messageBox, button);

    const auto mode = model().getMode();
    messageLabel.setText (mode == huiMode || mode == logicMode ? "Function" : "Message", juce::dontSendNotification);
    updateSharedMessages();
}

// Marks every control that shares its message and names the selected one's partners. With groups
// {3, 7} and {5, 9, 12} and control 9 selected, the marks go to 3, 5, 7, 9 and 12, while the label
// names 5 and 12 only.
void ContentComponent::updateSharedMessages()
{
    const auto mode = (int) model().getMode();
    const auto groups = findSharedMessages (mode, model().getCurrentMap(), model().getProductCode());
    auto* selected = getSelectedControl();
    const auto selectedId = selected != nullptr ? selected->getControlNumber() : -1;

    juce::Array<int> shared;
    juce::StringArray others;

    for (const auto& group : groups)
    {
        shared.addArray (group.ids);

        if (group.ids.contains (selectedId))
            for (auto id : group.ids)
                if (id != selectedId)
                    others.add (surfaceName (id));
    }

    shared.sort();
    controlMarks.setSharedControls (shared);

    const auto text = others.isEmpty() ? juce::String() : "Also sent by: " + others.joinIntoString (", ");
    sharedWithLabel.setText (text, juce::dontSendNotification);
    sharedWithLabel.setTooltip (text);
}

// Rebuilds one selector for a control from the model's tables. Clearing and selecting send no
// notification; otherwise merely showing a control would run comboBoxChanged and write to it.
void ContentComponent::fillSelector (MapComboBox& box, MappableButton& button)
{
    const auto mode = (int) model().getMode();
    const auto id = button.getControlNumber();
    const auto kind = button.getKind();
    const auto type = tableType (mode, id);
    const auto editable = isEditableControl (mode, id);
    const auto mcpFamily = ! isHuiMode (mode);

    box.clear (juce::dontSendNotification);
    box.getValues().clear();
    box.setTooltip (editable ? juce::String() : mode == userDefinedMode ? juce::String ("This control's message is fixed.")
                                                                       : notEditableTip);

    if (&box == &channelBox)
    {
        for (int channel = 1; channel <= 16; ++channel)
            box.addItem (juce::String (channel), channel);

        // HUI mode has no channel or type to choose, so there these two selectors are disabled and
        // show no selection (index -1). Elsewhere channel 10 is item index 9.
        box.setEnabled (mcpFamily && editable);
        box.setSelectedItemIndex (mcpFamily ? tableChannel (mode, id) - 1 : -1, juce::dontSendNotification);
    }
    else if (&box == &msgTypeBox)
    {
        const auto numTypes = isButtonControl (id) ? 3 : 2;

        // The number in front is the item's place and not the type's row: a control that is no
        // button has items 1 and 2 for rows 1 and 3, which typeNibbleForItem undoes.
        for (int i = 0; i < numTypes; ++i)
            box.addItem (juce::String (i + 1) + ") " + messageTypeName (isButtonControl (id) ? i : 2 * i + 1), i + 1);

        box.setEnabled (mcpFamily && editable);
        box.setSelectedItemIndex (mcpFamily ? messageTypeIndex (kind, type) : -1, juce::dontSendNotification);
    }
    else if (&box == &messageBox)
    {
        const auto count = messageChoiceCount (mode, kind);

        for (int k = 0; k < count; ++k)
        {
            // Item ids start at 1 because a combo box keeps 0 for no selection. Item k and value k
            // are added in the same pass, so the selected index also finds the value.
            box.addItem (juce::String (k) + ") " + messageChoiceLabel (mode, kind, k, type), k + 1);
            box.getValues().add (messageChoiceValue (mode, kind, k));
        }

        box.setEnabled (editable);
        // Outside HUI mode the data number is itself the index of the choice; in HUI mode the
        // index is looked up from the button's value.
        box.setSelectedItemIndex (mcpFamily ? tableData (mode, id) : messageChoiceIndex (mode, kind, button.getDataValue()),
                                  juce::dontSendNotification);
    }

    button.refreshLabel();
}

void ContentComponent::deselectAllControls()
{
    for (auto* section : { static_cast<juce::Component*> (&mixerSection), static_cast<juce::Component*> (&controlSection) })
        for (auto* child : section->getChildren())
            if (auto* button = dynamic_cast<MappableButton*> (child))
                button->setToggleState (false, juce::dontSendNotification);
}

MappableButton* ContentComponent::getSelectedControl()
{
    const auto numSectionChildren = juce::jmax (mixerSection.getNumChildComponents(), controlSection.getNumChildComponents());

    for (int i = 0; i < numSectionChildren; ++i)
        for (auto* section : { static_cast<juce::Component*> (&mixerSection), static_cast<juce::Component*> (&controlSection) })
            if (auto* button = dynamic_cast<MappableButton*> (section->getChildComponent (i)))
                if (button->getToggleState())
                    return button;

    return nullptr;
}

void ContentComponent::refresh()
{
    mixerSection.bindControls();
    controlSection.bindControls();

    // showControl ends by updating the shared messages, so they are updated directly only when no
    // control is selected.
    if (auto* selected = getSelectedControl())
        showControl (*selected);
    else
        updateSharedMessages();

    // The two user switches work only outside HUI mode. getSelectableControls leaves out disabled
    // buttons, so this also decides whether the keys can reach them.
    const auto userSwitchesEnabled = ! isHuiMode (model().getMode());
    mixerSection.getUserAButton().setEnabled (userSwitchesEnabled);
    mixerSection.getUserBButton().setEnabled (userSwitchesEnabled);
}

//==============================================================================
void ContentComponent::showModelsMode()
{
    // Set without notification, since the mode comes from the model and need not be written back;
    // refresh then does the rest of what a change by the user would.
    controlModeBox.setSelectedItemIndex (model().getMode(), juce::dontSendNotification);
    refresh();
}

void ContentComponent::showModel (bool xs)
{
    setXSModel (xs);
    repaint();
}

void ContentComponent::showConnection (const juce::String& text, const juce::String& tooltip)
{
    connectionLabel.setText (text, juce::dontSendNotification);
    connectionLabel.setTooltip (tooltip);
}

bool ContentComponent::isControlShown (int id)
{
    // An id can have more than one button; a single one that is shown is enough.
    for (auto* button : controlMarks.findButtons ({ id }))
        if (controlMarks.isShown (*button))
            return true;

    return false;
}

void ContentComponent::showTouchedControls (const juce::Array<int>& ids)
{
    // The selectors can show one control only, so the first of those touched is selected while all
    // of them flash. An id without a button selects nothing.
    if (auto* first = controlMarks.findButtons ({ ids[0] })[0])
        selectControl (*first);

    controlMarks.flash (ids);
}

void ContentComponent::startFirmwareUpgrade()
{
    // The wizard opens the surface's ports itself, and the device may leave and come back under
    // other ports: the input is let go meanwhile and looked up again afterwards.
    surfaceLink.whileInputReleased ([this]
    {
        // The wizard runs modally until it closes; its result means nothing to the panel. Its Connect
        // offers the surface the editor is connected to first.
        vexlar::WizardOptions options;
        options.editorPort = model().getDeviceName();
        vexlar::launchFirmwareUpgrade (isXS ? xsProductCode : xProductCode, this, true, true, options);
    });
}

} // namespace omro
