# cmake -DDIR=<folder> -P FreshDirectory.cmake: removes the folder and creates it empty.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
