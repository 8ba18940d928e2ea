// Keeps engine_ui a valid library while the folder is empty.
