// The mapping presets of the system menu: settings files the user names,
// written from the lists and the window position, or read into the lists.
// Each asks for the file through the form's file dialog and tells a failure
// in a message box; neither touches the selection or the settings file.
#pragma once

#include <optional>

#include "conversion/SettingsFile.h"
#include "platform/ui/Widgets.h"

// Writes settings to a file the user chooses; nothing when the user cancels.
void ExportPreset(ui::Form& form, const DialogSettings& settings);
// The positions of a settings file the user chooses; nothing when the user
// cancels or the file cannot be taken (the message box said why).
std::optional<SxfMapping> ImportPreset(ui::Form& form);
