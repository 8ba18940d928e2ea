target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GoodsGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemSpawnerScalingAnimation.cpp
)
