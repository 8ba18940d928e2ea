// Keeps engine_nav a valid library while the folder is empty.
