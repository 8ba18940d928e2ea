# tests of the stations
