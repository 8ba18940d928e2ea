// Keeps engine_physics a valid library while the folder is empty.
