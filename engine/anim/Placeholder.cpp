// Keeps engine_anim a valid library while the folder is empty.
