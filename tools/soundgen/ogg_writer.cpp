/*
 * Encodes a whole Buffer in memory by driving libvorbis and libogg. Samples go in block by block,
 * libvorbis turns them into packets, libogg gathers the packets into pages, and the pages' bytes
 * are appended to the result. The library states build on one another, so they are cleared in the
 * reverse of the order they were set up in.
 */
#include "tools/soundgen/ogg_writer.h"

#include <algorithm>
#include <cstring>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

namespace soundgen {
namespace {

// Frames handed to the encoder at a time.
constexpr std::size_t kBlock = 4096;
// A fixed stream serial number: the same code writes the same file.
constexpr int kSerial = 0x566f727a;

// The page points into libogg's own storage, which later calls on the stream may reuse, so its
// bytes are copied out at once.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const Buffer& buffer, float quality, std::string& error) {
  std::vector<uint8_t> out;
  const int channels = buffer.channelCount();
  if (channels < 1) {
    error = "no channels to encode";
    return out;
  }
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(kSampleRate), quality) != 0) {
    vorbis_info_clear(&info);
    error = "libvorbis refused the format (vorbis_encode_init_vbr)";
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "vorlintz_soundgen");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  // The headers end a page of their own, so audio starts on a fresh page.
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  const std::size_t frames = buffer.frames();
  std::size_t done = 0;
  bool ended = false;
  while (!ended) {
    // 10000 frames go in as 4096, 4096 and 1808; the next pass gets 0, which announces the end.
    const std::size_t n = std::min(kBlock, frames - done);
    if (n > 0) {
      float** in = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (int c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < n; ++i)
          in[c][i] = static_cast<float>(
              std::clamp(buffer.channels[static_cast<std::size_t>(c)][done + i], -1.0, 1.0));
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    }
    // A write may complete no block or several, since the encoder looks ahead, so it is drained
    // before the next write.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is taken here because the bitrate manager hands them out below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Ends the loop after the closing write even if no page carried the end-of-stream mark.
    if (n == 0 && !ended) {
      while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
      ended = true;
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace soundgen
