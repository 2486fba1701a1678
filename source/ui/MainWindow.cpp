#include "ui/MainWindow.h"

#include "ui/ContentComponent.h"
#include "ui/ScreenFit.h"
#include "ui/FixedWindowSize.h"

namespace omro
{

MainWindow::MainWindow (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeee),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
{
    // The native window is made only once the window has its final size and scale: made first and resized
    // later, a window manager can keep it at the size it was made with.
    setUsingNativeTitleBar (true);
    setContentOwned (new ContentComponent(), true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());

    // On a small screen or at a large desktop scale the whole window is scaled down so that every
    // control stays reachable.
    fit = ScreenFit::compute ({ getWidth(), getHeight() }, ScreenFit::assumedFrame(), ScreenFit::userAreaFor (*this));

    if (fit.scale < 1.0f)
    {
        fitScale = fit.scale;
        ScreenFit::place (*this, fit);
    }

    addToDesktop();
    vexlar::keepWindowSizeFixed (*this);
    setVisible (true);

    // Until the window manager has framed the window, the framework takes a position for the frame's
    // corner rather than the window's, so a fitted window is placed again once its frame is known.
    if (fitScale < 1.0f)
        startTimer (50);

    if (auto* content = getContentComponent())
        content->grabKeyboardFocus();
}

void MainWindow::timerCallback()
{
    auto* peer = getPeer();

    if (peer == nullptr || ++frameChecks > 100)
    {
        stopTimer();
        return;
    }

    // The frame is unknown, or still empty, until the window manager has framed the window.
    const auto frame = peer->getFrameSizeIfPresent();

    if (! frame || ((*frame).getTopAndBottom() == 0 && (*frame).getLeftAndRight() == 0))
        return;

    stopTimer();
    ScreenFit::place (*this, fit);
}

float MainWindow::getDesktopScaleFactor() const
{
    return fitScale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

void MainWindow::focusGained (FocusChangeType)
{
    // The window passes the keyboard focus on to the panel, whose keys work from the first moment.
    if (auto* content = getContentComponent())
        if (content->isShowing())
            content->grabKeyboardFocus();
}

bool MainWindow::askToSaveChanges()
{
    if (auto* content = dynamic_cast<ContentComponent*> (getContentComponent()))
        return content->getFileFlows().askToSaveChanges();

    return true;
}

MainWindow::~MainWindow()
{
    clearContentComponent();
}

bool MainWindow::keyPressed (const juce::KeyPress& key)
{
    // Escape quits whatever modifiers are held.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
        else
            juce::JUCEApplicationBase::quit();

        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

} // namespace omro

namespace omro
{

void MainWindow::openMappingFile (const juce::File& file)
{
    if (auto* content = dynamic_cast<ContentComponent*> (getContentComponent()))
        content->getFileFlows().openMappingFile (file);
}

// The window has one size: the window manager offers no maximize button for it.
void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    vexlar::keepWindowSizeFixed (*this);
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();
    vexlar::keepWindowSizeFixed (*this);
}

void MainWindow::paint (juce::Graphics& g)
{
    juce::DocumentWindow::paint (g);

    if (! std::exchange (painted, true))
        vexlar::keepWindowSizeFixed (*this);
}

} // namespace omro
