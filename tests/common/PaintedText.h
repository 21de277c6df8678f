#pragma once

// The text a widget paints, piece by piece, with the rectangle each piece covers: a paint
// device that records instead of drawing. A widget rendered onto it (QWidget::render)
// lays out and draws its text exactly as on the screen, at the same resolution.

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>

class PaintedText : public QPaintDevice {
public:
    struct Piece {
        QString text;
        QRectF rect;   // in the coordinates of the rendered widget
    };

    // dpiX, dpiY: those of the widget that will be rendered (logicalDpiX/Y).
    PaintedText(int width, int height, int dpiX, int dpiY)
        : m_engine(std::make_unique<Engine>(this)), m_width(width), m_height(height), m_dpiX(dpiX), m_dpiY(dpiY)
    {
    }
    ~PaintedText() override = default;

    QPaintEngine *paintEngine() const override { return m_engine.get(); }
    const QList<Piece> &pieces() const { return m_pieces; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmWidthMM:
            return m_width * 254 / (m_dpiX * 10);
        case PdmHeightMM:
            return m_height * 254 / (m_dpiY * 10);
        case PdmNumColors:
            return 1 << 24;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintedText *owner) : QPaintEngine(QPaintEngine::AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState &s) override
        {
            if (s.state() & QPaintEngine::DirtyTransform)
                m_transform = s.transform();
        }
        // Only text is of interest: everything else is drawn nowhere.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            const QRectF r(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            m_owner->m_pieces.append({item.text(), m_transform.mapRect(r)});
        }

    private:
        PaintedText *m_owner;
        QTransform m_transform;
    };

    std::unique_ptr<Engine> m_engine;
    int m_width, m_height, m_dpiX, m_dpiY;
    QList<Piece> m_pieces;
};
