# tests of the goods generator
