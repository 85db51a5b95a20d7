// Stage background: the relief height field, its contour lines traced by marching squares and
// joined into polylines, and the painting of the relief, grid, light and dark backgrounds,
// for the stage of the preview. Pure drawing: the stage module decides when.

/** Relief height at fractions x, y of the stage. @param {number} x @param {number} y @returns {number} */
export function reliefHeight(x, y) {
  return 1.2 * Math.sin(7 * x + 2.7 * y + 0.5 * Math.sin(9 * y)) + 1.1 * Math.cos(8 * y - 2 * x) +
    0.7 * Math.sin(7 * x - 8 * y) + 0.55 * Math.cos(11 * x + 4 * y) + 0.25 * Math.sin(16 * y + 7 * x);
}

/**
 * Heights sampled every `spacing` px over a width × height stage, row by row.
 * @param {number} width @param {number} height @param {number} spacing
 * @returns {{cols:number, rows:number, spacing:number, values:Float64Array}}
 */
export function reliefField(width, height, spacing) {
  const cols = Math.ceil(width / spacing) + 1;
  const rows = Math.ceil(height / spacing) + 1;
  const values = new Float64Array(cols * rows);
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) values[r * cols + c] = reliefHeight(c * spacing / width, r * spacing / height);
  }
  return { cols, rows, spacing, values };
}

const CORNER_X = [0, 1, 1, 0];
const CORNER_Y = [0, 0, 1, 1];

/**
 * Marching squares for one cell: walks the corners top left, top right, bottom right,
 * bottom left, interpolates where an edge crosses the level and joins the crossings in
 * pairs; appends x1, y1, x2, y2 per segment to out. A corner equal to the level counts as above.
 * With `ends`, also appends per segment the ids of the two edges it ends on, taken from `edgeIds`
 * (top, right, bottom, left), so that segments of neighbouring cells can be joined.
 * @param {ArrayLike<number>} corners four heights in that order @param {number} level
 * @param {number} x @param {number} y cell's top left @param {number} size cell side
 * @param {number[]} out @param {number[]} [ends] @param {ArrayLike<number>} [edgeIds]
 */
export function cellSegments(corners, level, x, y, size, out, ends, edgeIds) {
  let count = 0;
  let fx = 0;
  let fy = 0;
  let fe = 0;
  for (let i = 0; i < 4; i++) {
    const j = (i + 1) & 3;
    const a = corners[i] - level;
    const b = corners[j] - level;
    if ((a >= 0) === (b >= 0)) continue;
    const t = a / (a - b);
    const px = x + size * (CORNER_X[i] + t * (CORNER_X[j] - CORNER_X[i]));
    const py = y + size * (CORNER_Y[i] + t * (CORNER_Y[j] - CORNER_Y[i]));
    if (count++ & 1) {
      out.push(fx, fy, px, py);
      if (ends && edgeIds) ends.push(edgeIds[fe], edgeIds[i]);
    } else {
      fx = px;
      fy = py;
      fe = i;
    }
  }
}

/**
 * Joins segments (x1, y1, x2, y2 each) that meet on the same cell edge into polylines, each a flat
 * x, y list; a closed contour ends where it began. `ends` holds two keys per segment, equal
 * where two segments meet.
 * @param {number[]} points @param {number[]} ends @returns {number[][]}
 */
export function joinSegments(points, ends) {
  const partner = new Int32Array(ends.length).fill(-1);
  /** @type {Map<number, number>} */
  const open = new Map();
  for (let end = 0; end < ends.length; end++) {
    const other = open.get(ends[end]);
    if (other === undefined) {
      open.set(ends[end], end);
    } else {
      partner[end] = other;
      partner[other] = end;
      open.delete(ends[end]);
    }
  }
  const used = new Uint8Array(ends.length >> 1);
  const lines = [];
  for (let s = 0; s < used.length; s++) {
    if (used[s]) continue;
    // Back up to the chain's free end; on a loop, stop where it comes round to s again.
    let first = 2 * s;
    for (let p = partner[first]; p >= 0 && p >> 1 !== s; p = partner[first]) first = p ^ 1;
    const line = [points[2 * first], points[2 * first + 1]];
    let end = first;
    for (;;) {
      used[end >> 1] = 1;
      end ^= 1;
      line.push(points[2 * end], points[2 * end + 1]);
      const next = partner[end];
      if (next < 0 || used[next >> 1]) break; // a loop has come back to its first point
      end = next;
    }
    lines.push(line);
  }
  return lines;
}

/**
 * Contour lines of a sampled field at the levels step·k, |k| ≤ kMax, as polylines, split into the
 * levels with k divisible by 4 (major) and the others (minor).
 * @param {{cols:number, rows:number, spacing:number, values:Float64Array}} field
 * @param {number} step @param {number} kMax @returns {{major:number[][], minor:number[][]}}
 */
export function contours(field, step, kMax) {
  const { cols, rows, spacing, values } = field;
  const major = { points: [], ends: [] };
  const minor = { points: [], ends: [] };
  const corners = new Float64Array(4);
  // Edge ids: 2·(r·cols + c) for the edge right of sample (r, c), one more for the edge below it.
  const edges = new Float64Array(4);
  const levels = 2 * kMax + 1;
  for (let r = 0; r + 1 < rows; r++) {
    for (let c = 0; c + 1 < cols; c++) {
      const i = r * cols + c;
      corners[0] = values[i];
      corners[1] = values[i + 1];
      corners[2] = values[i + cols + 1];
      corners[3] = values[i + cols];
      const low = Math.min(corners[0], corners[1], corners[2], corners[3]);
      const high = Math.max(corners[0], corners[1], corners[2], corners[3]);
      // Only levels inside the cell's range can cross it; one extra on each side absorbs float noise.
      const first = Math.max(-kMax, Math.floor(low / step));
      const last = Math.min(kMax, Math.ceil(high / step));
      for (let k = first; k <= last; k++) {
        // The level is part of the key: lines of different levels never join.
        const level = k + kMax;
        edges[0] = (2 * i) * levels + level;
        edges[1] = (2 * (i + 1) + 1) * levels + level;
        edges[2] = (2 * (i + cols)) * levels + level;
        edges[3] = (2 * i + 1) * levels + level;
        const into = k % 4 === 0 ? major : minor;
        cellSegments(corners, step * k, c * spacing, r * spacing, spacing, into.points, into.ends, edges);
      }
    }
  }
  return { major: joinSegments(major.points, major.ends), minor: joinSegments(minor.points, minor.ends) };
}

/** Relief contours of a width × height stage. @param {number} width @param {number} height @returns {{major:number[][], minor:number[][]}} */
export function reliefContours(width, height) {
  return contours(reliefField(width, height, 7), 0.18, 22);
}

// Grey sits between white and the darkest outlines, so that a light crosshair with a dark
// outline shows both on it.
export const FILLS = { light: '#e5ebe3', grey: '#7d8781', dark: '#121916', grid: '#1e3028', relief: '#172c24' };

/**
 * Paints a background of width × height CSS px. @param {HTMLCanvasElement} canvas
 * @param {number} width @param {number} height @param {number} ratio @param {keyof FILLS} kind
 */
export function paintTerrain(canvas, width, height, ratio, kind) {
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const ctx = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = FILLS[kind];
  ctx.fillRect(0, 0, width, height);
  if (kind === 'grid') paintGrid(ctx, width, height);
  if (kind === 'relief') paintRelief(ctx, width, height);
}

/** Grid lines every 22 px, one of each direction through the centre. @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height */
function paintGrid(ctx, width, height) {
  ctx.beginPath();
  for (let x = (width / 2) % 22; x <= width; x += 22) { ctx.moveTo(x, 0); ctx.lineTo(x, height); }
  for (let y = (height / 2) % 22; y <= height; y += 22) { ctx.moveTo(0, y); ctx.lineTo(width, y); }
  ctx.strokeStyle = '#344d40';
  ctx.lineWidth = 0.6;
  ctx.stroke();
}

/** Contour map with a radial shade over it. @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height */
function paintRelief(ctx, width, height) {
  const { major, minor } = reliefContours(width, height);
  strokeLines(ctx, minor, '#345341', 0.55);
  strokeLines(ctx, major, '#496855', 0.85);
  const shade = ctx.createRadialGradient(width / 2, height / 2, 0, width / 2, height / 2, 0.56 * width);
  shade.addColorStop(0, 'rgba(12,30,22,.80)');
  shade.addColorStop(0.52, 'rgba(12,30,22,.32)');
  shade.addColorStop(1, 'rgba(12,30,22,.05)');
  ctx.fillStyle = shade;
  ctx.fillRect(0, 0, width, height);
}

/**
 * Strokes polylines in batches of a few hundred points. The lines come row by row, so a batch
 * stays local, which the software rasteriser handles several times faster than one path over
 * the whole stage.
 * @param {CanvasRenderingContext2D} ctx @param {number[][]} lines @param {string} color @param {number} width
 */
function strokeLines(ctx, lines, color, width) {
  ctx.strokeStyle = color;
  ctx.lineWidth = width;
  let batch = 0;
  ctx.beginPath();
  for (const line of lines) {
    ctx.moveTo(line[0], line[1]);
    for (let i = 2; i < line.length; i += 2) ctx.lineTo(line[i], line[i + 1]);
    batch += line.length;
    if (batch >= 800) {
      ctx.stroke();
      ctx.beginPath();
      batch = 0;
    }
  }
  ctx.stroke();
}

