// The setting_form window.
