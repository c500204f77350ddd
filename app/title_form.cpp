// The title_form window.
