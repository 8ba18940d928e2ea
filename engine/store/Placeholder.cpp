// Keeps engine_store a valid library while the folder is empty.
