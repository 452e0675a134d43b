/*
 * Remembers the last value, reading and rate handed to the editor and forwards only differences,
 * so repeated polling causes no needless updates. The editor comes into being in editor(), which
 * open() calls; values shown before that are dropped, not queued.
 */
#include "EditorSession.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "../Plugin.h"
#include "x11/X11EditorWindow.h"

namespace kez::ui {

namespace {

// NaN equals nothing, itself included, so the first real value gets past the equality checks
// below, even if it is 0.
constexpr float kNothingShown = std::numeric_limits<float>::quiet_NaN();

bool validIndex(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

}  // namespace

float PluginValues::parameterValue(int32_t index) const { return values.normalizedValue(index); }

float PluginValues::meterReading(int32_t index) const { return values.meterValue(index); }

double PluginValues::sampleRate() const { return values.sampleRate(); }

EditorSession::EditorSession(const Plugin& descriptions, EditorHost& edits, int scale)
    : described(descriptions), host(edits), factor(editorScaleFor(scale))
{
}

// The window refers to the editor, so it goes first.
EditorSession::~EditorSession() { close(); }

bool EditorSession::available() { return X11EditorWindow::available(); }

Editor& EditorSession::editor()
{
    // If createEditor throws, core stays null and the next call tries again.
    if (core == nullptr) {
        core = createEditor(described, host, factor);
        shownValues.assign(static_cast<size_t>(described.numParameters()), kNothingShown);
        shownMeters.assign(static_cast<size_t>(described.numMeters()), kNothingShown);
        shownRate = 0.0;
    }
    return *core;
}

bool EditorSession::setScale(int wanted)
{
    // The factor is kept even when no editor exists, so one made later starts at it. A wanted 3
    // becomes 2, and 0 becomes 1.
    factor = editorScaleFor(wanted);
    if (core == nullptr || core->scale() == factor) return false;
    core->setScale(factor);
    return true;
}

// Without a display named, libX11 is not even looked for.
bool EditorSession::open(unsigned long parent, const char* title)
{
    // Checked before editor() is called, so a system without a display doesn't get an editor made
    // for nothing.
    if (window != nullptr || !available()) return false;
    window = X11EditorWindow::open(editor(), parent, title);
    return window != nullptr;
}

// Only the window goes; the editor and the record of what it shows stay for the next open().
void EditorSession::close() { window.reset(); }

int EditorSession::fd() const { return window != nullptr ? window->fd() : -1; }

unsigned long EditorSession::windowId() const { return window != nullptr ? window->window() : 0; }

void EditorSession::setVisible(bool visible)
{
    if (window != nullptr) window->setVisible(visible);
}

bool EditorSession::closeRequested() const { return window != nullptr && window->closeRequested(); }

void EditorSession::followEditorSize()
{
    if (window != nullptr) window->followEditorSize();
}

void EditorSession::showParameter(int32_t index, float normalized)
{
    if (core == nullptr || !validIndex(index, shownValues.size()) || std::isnan(normalized)) return;
    float& shown = shownValues[static_cast<size_t>(index)];
    // The comparison is exact, so even the smallest change is forwarded.
    if (normalized == shown) return;
    core->setParameter(index, normalized);
    shown = normalized;
}

void EditorSession::showMeter(int32_t index, float reading)
{
    if (core == nullptr || !validIndex(index, shownMeters.size()) || std::isnan(reading)) return;
    float& shown = shownMeters[static_cast<size_t>(index)];
    if (reading == shown) return;
    core->setMeter(index, reading);
    shown = reading;
}

// Until the host tells a rate, the editor keeps the one it assumes.
void EditorSession::showSampleRate(double rate)
{
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (core == nullptr || !(rate >= Plugin::kMinSampleRate && rate <= Plugin::kMaxSampleRate) || rate == shownRate)
        return;
    core->setSampleRate(rate);
    shownRate = rate;
}

void EditorSession::showValues(const EditorValues& values)
{
    if (core == nullptr) return;
    for (int32_t i = 0; i < static_cast<int32_t>(shownValues.size()); ++i) showParameter(i, values.parameterValue(i));
    for (int32_t m = 0; m < static_cast<int32_t>(shownMeters.size()); ++m) showMeter(m, values.meterReading(m));
    showSampleRate(values.sampleRate());
}

void EditorSession::noteShown(int32_t index, float normalized)
{
    // Only the record changes; the editor isn't called. If the user moved a control from 0.5 to
    // 0.7 and the record still said 0.5, a host value of 0.5 would look already shown and be
    // dropped.
    if (core != nullptr && validIndex(index, shownValues.size())) shownValues[static_cast<size_t>(index)] = normalized;
}

bool EditorSession::applyEdit(Plugin& plugin, int32_t index, float normalized)
{
    // NaN is refused here because std::clamp would pass it through. The index is checked against
    // the plug-in, not the record, so an edit is taken even with no editor made.
    if (index < 0 || index >= plugin.numParameters() || std::isnan(normalized)) return false;
    plugin.setNormalized(index, std::clamp(normalized, 0.0f, 1.0f));
    // Read back from the plug-in, so a later showValues from the same instance finds the record
    // equal and sends nothing. An edit of 1.2 is set as 1.
    noteShown(index, plugin.normalizedValue(index));
    return true;
}

void EditorSession::pump()
{
    if (window != nullptr) window->handleEvents();
}

}  // namespace kez::ui
