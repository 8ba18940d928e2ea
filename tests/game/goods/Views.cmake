storefloor_add_test(test_game_views LIBS game SOURCES ItemAnimations_test.cpp FillLabel_test.cpp HingePose_test.cpp)
