#pragma once

#include "marker_formats/foreign_count.h"
#include "marker_formats/hyperstack_shape.h"

#include <string>
#include <string_view>

namespace tallyra {

// The marker file of ImageJ/Fiji's Cell Counter plug-in, as its WriteXML
// writes and its ReadXML reads it (Fiji's Cell_Counter repository):
//
//   <CellCounter_Marker_File>
//    <Image_Properties>
//        <Image_Filename>slide.tif</Image_Filename>   (the picture's title)
//        ...calibration and other metadata, optional
//    </Image_Properties>
//    <Marker_Data>
//        <Current_Type>0</Current_Type>               (0-based: the selected type)
//        <Marker_Type>                                (one per type)
//            <Type>1</Type>                           (1-based)
//            <Name>Ki67+</Name>                       (optional: older plug-ins
//                                                      write none, and read
//                                                      "Type N" for it)
//            <Marker>
//                <MarkerX>12</MarkerX> <MarkerY>40</MarkerY> <MarkerZ>1</MarkerZ>
//            </Marker>
//        </Marker_Type>
//    </Marker_Data>
//   </CellCounter_Marker_File>
//
// MarkerX and MarkerY are the integer pixel under the click
// (PixelCentre::AtInteger). MarkerZ is the image of the stack the marker
// was placed on, from 1: the plug-in takes ImagePlus.getCurrentSlice(),
// which in a hyperstack of several channels or frames is the stack index
// over every channel, slice and frame (HyperstackShape), not the z. A
// marker placed on channel 2 of slice 1 of a 3-channel stack has MarkerZ
// 2; on channel 1 of slice 2, MarkerZ 4. A flat picture's markers have
// MarkerZ 1, and a marker without MarkerZ is read on image 1.

// The bytes are decoded as the XML declaration says, UTF-8 unless it says
// otherwise, or as UTF-16 where a byte-order mark says so, whatever the
// declaration says. Each marker's plane is that of its image in `stack`,
// the picture's shape where it is known; without it MarkerZ is taken as
// the z of a stack of one channel and one frame, the only shape the file
// itself can be sure of. Raises Error naming the line and element of the
// first fault, a MarkerZ below 1 or past the images of `stack` among them.
ForeignCount ReadCellCounterXml(std::string_view bytes, const std::optional<HyperstackShape> &stack = {});

// The file as the plug-in writes it: CR LF line ends, its indentation, one
// Marker_Type for each of the types 1 to 4 and any other in use, the
// picture's file name without its folder. A class keeps its type number;
// the others take the lowest numbers left, in their order. Unnamed classes
// and classes named by their type number are named "Type N", as the
// plug-in names them. MarkerZ is the image of channel 1 of the marker's
// plane in `stack`, or without it the plane's z from 1; MarkerZ 1 on a flat
// picture. Raises Error when two classes claim one type, for a marker on a
// plane past `stack`, and for one on a time point after the first without
// `stack`, whose images only the shape numbers.
std::string CellCounterXmlText(const ForeignCount &count, const std::optional<HyperstackShape> &stack = {});

} // namespace tallyra
