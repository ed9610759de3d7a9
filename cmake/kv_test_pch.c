/* The source of the precompiled header of the test programs' C sources. */
