# The hand-made files below resources/ (the build copies them); placeholders.json lists the few
# placeholder pictures left, art/ the tables from which farm-art draws the game's art and sounds.
# The list follows the folder (CONFIGURE_DEPENDS re-globs it at every build), so a file added
# anywhere below resources/ is copied again when it changes, without being named here.
file(GLOB_RECURSE FARM_RESOURCE_FILES CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/*)
list(REMOVE_ITEM FARM_RESOURCE_FILES resources.cmake)
list(SORT FARM_RESOURCE_FILES)
