# The portable sources of the image library, relative to image/. Shared by
# the main build and by the build-host copy of the image tools
# (tools/image-gen), which needs the same pipeline to check and pack images
# while the main build cross-compiles.
set(RQ_IMAGE_PORTABLE_SOURCES
  AppendToBlock.cpp
  AreaBlockMerger.cpp
  BuildWriteBlocks.cpp
  CloseBlock.cpp
  CloseLastBlock.cpp
  DescrambleImage.cpp
  DetectImageForm.cpp
  ExtractImageStamp.cpp
  ImageFile.cpp
  LoadImageBuffer.cpp
  MergeAreaBlocks.cpp
  ParseImageRecords.cpp
  RelocateBootBlocks.cpp
  SplitByArea.cpp
  StartBlock.cpp
  StartupCheck.cpp
  VersionStamp.cpp
)
