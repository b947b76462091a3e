# rv_pack_games(TARGET SOURCE_DIR OUTPUT_DIR)
#
# Packs every game folder SOURCE_DIR/<name>/ that holds <name>.json into OUTPUT_DIR/<name>.vlk
# with the freshly built vlk, and copies the folder's <name>_data/ (when there is one) to
# OUTPUT_DIR/<name>_data/. TARGET is a target built by default that stands for all of them.
# A new game is a new folder: the folder list is globbed again at every build.
function(rv_pack_games target source_dir output_dir)
    file(GLOB candidates LIST_DIRECTORIES true CONFIGURE_DEPENDS ${source_dir}/*)
    set(outputs)
    foreach(dir ${candidates})
        get_filename_component(name ${dir} NAME)
        if(NOT IS_DIRECTORY ${dir} OR NOT EXISTS ${dir}/${name}.json)
            continue()
        endif()
        # Everything in the folder but its data folder goes into the game file (the JSON and
        # the subimages it names).
        file(GLOB sources CONFIGURE_DEPENDS ${dir}/*)
        list(FILTER sources EXCLUDE REGEX "/${name}_data$")
        set(game ${output_dir}/${name}.vlk)
        add_custom_command(OUTPUT ${game}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
            COMMAND $<TARGET_FILE:vlk> pack ${dir}/${name}.json -o ${game}
            DEPENDS vlk ${sources}
            COMMENT "Packing ${name}.vlk"
            VERBATIM)
        list(APPEND outputs ${game})
        if(IS_DIRECTORY ${dir}/${name}_data)
            file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${dir}/${name}_data/*)
            set(stamp ${output_dir}/${name}_data.stamp)
            add_custom_command(OUTPUT ${stamp}
                COMMAND ${CMAKE_COMMAND} -E rm -rf ${output_dir}/${name}_data
                COMMAND ${CMAKE_COMMAND} -E copy_directory ${dir}/${name}_data
                        ${output_dir}/${name}_data
                COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                DEPENDS ${data_files}
                COMMENT "Copying ${name}_data"
                VERBATIM)
            list(APPEND outputs ${stamp})
        endif()
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
