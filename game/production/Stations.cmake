# sources of the product spawner stations
target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProductSpawner.cpp
)
