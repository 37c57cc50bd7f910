#pragma once
// Bakes still scenery into few meshes: the mesh renderers of a subtree whose materials differ
// at most in colour become one mesh on a new child of the subtree's root (the colours go into
// its vertices), and the baked renderers are switched off. A piece of road then costs a draw
// call or two instead of dozens. Round parts (meshes with lighter versions) stay as they are:
// drawn instanced with their like, each as fine as its own size on screen needs.
//
// Only plain parts are baked: nodes whose sole component is a mesh renderer. The walk does
// not enter a node that carries any other component (an enemy, an animator, a collider),
// so what moves or is looked up keeps its own renderer. Blended parts stay as they are:
// they are sorted back to front one by one.
namespace engine {

class Node;

// Returns the number of renderers baked.
int MergeStaticMeshes(Node* root);

}  // namespace engine
