/*
 * Binds a GlassDropdown to a choice parameter. It installs callbacks on the dropdown that read the
 * parameter's index and choices and write through a ControlAttachment, so each pick is one
 * complete gesture and is refused while another control's drag holds the parameter. The dropdown
 * is held through a SafePointer, which each entry point checks. The destructor clears the
 * callbacks only while the dropdown still exists.
 */
#include "widgets/ChoiceAttachment.h"

#include "editor/paint/UiSettings.h"

namespace tamber::vesk
{
ChoiceAttachment::ChoiceAttachment (GlassDropdown& dropdownToUse, juce::AudioParameterChoice& parameterToUse,
                                    juce::UndoManager* undoManager, juce::StringArray helpTextsToUse)
    : dropdown (&dropdownToUse)
    , parameter (parameterToUse)
    , helpTexts (std::move (helpTextsToUse))
    , attachment (
          parameter, [this] (float) { parameterChanged(); }, undoManager)
{
    dropdownToUse.text = [this] { return parameter.choices[parameter.getIndex()]; };
    dropdownToUse.index = [this] { return parameter.getIndex(); };
    dropdownToUse.count = [this] { return parameter.choices.size(); };
    dropdownToUse.select = [this] (int i) { attachment.setValueAsCompleteGesture ((float) i); };
    dropdownToUse.fillMenu = [this] (juce::PopupMenu& menu) { fillMenu (menu); };
    dropdownToUse.setTitle (parameter.getName (32));
    // Runs after the callbacks are installed, so the first repaint and help text already show the
    // current choice.
    attachment.sendInitialUpdate();
}

ChoiceAttachment::~ChoiceAttachment()
{
    // A dropdown that outlives this binding must not call it afterwards.
    if (dropdown == nullptr)
        return;
    dropdown->text = nullptr;
    dropdown->index = nullptr;
    dropdown->count = nullptr;
    dropdown->select = nullptr;
    dropdown->fillMenu = nullptr;
}

void ChoiceAttachment::parameterChanged()
{
    if (dropdown == nullptr)
        return;
    dropdown->repaint();
    const auto i = parameter.getIndex();
    // There may be fewer help texts than choices; an index past them leaves the existing help in
    // place.
    if (i >= 0 && i < helpTexts.size())
        setHelp (*dropdown, helpTexts[i]);
}

void ChoiceAttachment::fillMenu (juce::PopupMenu& menu)
{
    const auto current = parameter.getIndex();
    for (int i = 0; i < parameter.choices.size(); ++i)
        menu.addItem (parameter.choices[i], true, i == current,
                      [this, i, safe = dropdown]
                      {
                          // A menu item can fire after its dropdown has been deleted; the copied
                          // SafePointer is null then and stops the call.
                          if (safe != nullptr)
                              attachment.setValueAsCompleteGesture ((float) i);
                      });
}
} // namespace tamber::vesk
