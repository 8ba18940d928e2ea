target_sources(game PRIVATE
  HingePose.cpp
  InventoryFillRateView.cpp
  ItemAnimations.cpp
  UILookAtCamera.cpp
)
