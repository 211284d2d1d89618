#pragma once

#include "marker_formats/foreign_count.h"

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
// MarkerX and MarkerY are the integer pixel under the click and MarkerZ is
// the slice, from 1 (PixelCentre::AtInteger). A marker without MarkerZ is
// read on slice 1.

// The bytes are decoded as the XML declaration says, UTF-8 unless it says
// otherwise, or as UTF-16 where a byte-order mark says so, whatever the
// declaration says. Raises Error naming the line and element of the first
// fault.
ForeignCount ReadCellCounterXml(std::string_view bytes);

// The file as the plug-in writes it: CR LF line ends, its indentation, one
// Marker_Type for each of the types 1 to 4 and any other in use, MarkerZ
// 1, the picture's file name without its folder. A class keeps its type
// number; the others take the lowest numbers left, in their order.
// Unnamed classes and classes named by their type number are named "Type
// N", as the plug-in names them. Raises Error when two classes claim one
// type.
std::string CellCounterXmlText(const ForeignCount &count);

} // namespace tallyra
