# tests of the product spawner stations
storefloor_add_test(test_game_stations LIBS game SOURCES ${CMAKE_CURRENT_LIST_DIR}/Stations_test.cpp)
