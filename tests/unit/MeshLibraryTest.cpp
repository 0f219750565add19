#include "model/MeshLibrary.h"

#include <gtest/gtest.h>

#include "MeshFixtures.h"
#include "ScratchDir.h"

namespace {

TEST(MeshLibrary, ReadsEachFileOnceAndSharesIt) {
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  ScratchDir::write(dir.file("tetra.stl"), MeshFixtures::binaryStl());
  MeshSearch search;
  search.urdfFolder = dir.file("");
  MeshLibrary library(search);
  const auto first = library.get("tetra.stl");
  const auto again = library.get("file://" + dir.file("tetra.stl"));
  EXPECT_EQ(first, again);
  EXPECT_EQ(library.size(), 1u);
  EXPECT_EQ(first->triangleCount(), 4u);
  EXPECT_THROW(library.get("missing.stl"), MeshError);
}

}  // namespace
