// GamePack: builds a game file from its JSON form and the BMP files the JSON names.
//
// The JSON is read into the loader's own globals (settings, ObjectList, RoomList, SoundList)
// and written with the records' own writers, so a packed file holds exactly what the loader
// reads back. Every field but the names of things is optional and takes the record's default.
#pragma once

#include <string>

// Packs json_path into game_path. BMP files are named relative to the JSON file's folder.
// False with error set ("PATH: what is wrong", PATH the place in the JSON) when the JSON or a
// BMP file is not usable; nothing is written then.
bool PackGame(const std::string& json_path, const std::string& game_path, std::string& error);
