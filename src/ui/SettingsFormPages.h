#pragma once

class QWidget;

namespace vorlane {

struct SettingsFormUi;
class TSettingsForm;

// The settings dialog's four pages: each makes its controls into ui, lays them out on the page
// in the design's measures and wires them to the dialog's handlers.
void BuildNewMailPage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page);
void BuildTimePage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page);
void BuildConnectionPage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page);
void BuildAdvancedPage(SettingsFormUi& ui, TSettingsForm& form, QWidget* page);

} // namespace vorlane
