# The town: the plan and the road cells' descriptions become templates, models, colliders, the map documents and the
# patient table under the build's assets folder.
add_executable(bly-town ${CMAKE_CURRENT_SOURCE_DIR}/town/Main.cpp ${CMAKE_SOURCE_DIR}/src/platform/core/Math.cpp)
target_link_libraries(bly-town PRIVATE bly_content_kit)

set(town_dir ${CMAKE_SOURCE_DIR}/assets/town)
set(town_stamp ${CMAKE_CURRENT_BINARY_DIR}/town.stamp)
add_custom_command(OUTPUT ${town_stamp}
    COMMAND bly-town --plan ${town_dir}/plan.txt --palette ${palette} --town-palette ${town_dir}/palette.json
            --kit-town ${recipes_dir}/town.json --out ${BLY_ASSETS_DIR} --stamp ${town_stamp} --physics --models
    DEPENDS bly-town ${town_dir}/plan.txt ${town_dir}/palette.json ${palette} ${recipes_dir}/town.json
    COMMENT "Making the town" VERBATIM)
add_custom_target(bly_town ALL DEPENDS ${town_stamp})
add_dependencies(bly_assets bly_town)
