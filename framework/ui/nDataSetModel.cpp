#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nDicionario.h"

namespace {
bool ehNumero(TnFieldType t)
{
    return t == TnFieldType::Smallint || t == TnFieldType::Integer || t == TnFieldType::Largeint
        || t == TnFieldType::Decimal || t == TnFieldType::Float;
}

}

TnDataSetModel::TnDataSetModel(TnClientDataSet* ds, bool editavel, QObject* parent)
    : QAbstractTableModel(parent), m_ds(ds), m_editavel(editavel)
{
    m_obs = m_ds->AddObserver([this](TnEventoDataSet e, TnField* f) { aoNotificar(int(e), f); });
    Recarregar();
}

TnDataSetModel::~TnDataSetModel() { Desligar(); }

void TnDataSetModel::Desligar()
{
    if (m_ds && m_obs >= 0) m_ds->RemoveObserver(m_obs);
    m_obs = -1;
}

TnField* TnDataSetModel::CampoDaColuna(int coluna) const
{
    return coluna >= 0 && coluna < m_colunas.size() ? m_colunas[coluna] : nullptr;
}

int TnDataSetModel::ColunaDoCampo(const QString& campo) const
{
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i]->FieldName().compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TnDataSetModel::lerColunas()
{
    m_colunas.clear();
    for (const auto& f : m_ds->Fields())
        if (f->Visible && f->DataType() != TnFieldType::Blob) m_colunas << f.get();
}

QVector<QVariant> TnDataSetModel::valoresAtuais() const
{
    QVector<QVariant> r;
    r.reserve(m_colunas.size());
    for (TnField* f : m_colunas) r << f->Value();
    return r;
}

QStringList TnDataSetModel::textosAtuais() const
{
    QStringList r;
    for (TnField* f : m_colunas) r << TextoExibicao(*f, f->Value());
    return r;
}

void TnDataSetModel::Recarregar()
{
    beginResetModel();
    lerColunas();
    if (!m_ds->Active()) {
        m_valores.clear();
        m_textos.clear();
        endResetModel();
        return;
    }
    if (m_ds->State() != TnDataSetState::Browse) {
        // The cursor cannot move while a record is being edited: the rows
        // read before keep their values, the current one is read again.
        for (auto& l : m_valores) l.resize(m_colunas.size());
        for (auto& l : m_textos) while (l.size() < m_colunas.size()) l << QString();
        endResetModel();
        lerLinhaAtual();
        return;
    }
    m_valores.clear();
    m_textos.clear();
    const int atual = m_ds->RecNo();
    const int n = m_ds->RecordCount();
    // Reading the rows moves the cursor: the registration's scroll handler
    // and the observers are kept out of it.
    auto depoisRolar = std::move(m_ds->AfterScroll);
    m_ds->AfterScroll = nullptr;
    m_ds->DisableControls();
    m_lendo = true;
    try {
        for (int i = 1; i <= n; ++i) {
            m_ds->SetRecNo(i);
            m_valores << valoresAtuais();
            m_textos << textosAtuais();
        }
        if (atual > 0) m_ds->SetRecNo(atual);
    } catch (...) {
        m_ds->AfterScroll = std::move(depoisRolar);
        m_ds->EnableControls();
        m_lendo = false;
        endResetModel();
        qWarning("Tarvo: falha ao ler as linhas do conjunto de dados '%s'", qPrintable(m_ds->Name));
        return;
    }
    m_ds->AfterScroll = std::move(depoisRolar);
    m_ds->EnableControls();
    m_lendo = false;
    endResetModel();
    emit LinhaAtualMudou(m_ds->RecNo() - 1);
}

void TnDataSetModel::lerLinhaAtual()
{
    if (!m_ds->Active()) return;
    const int linha = m_ds->RecNo() - 1;
    if (linha < 0) return;
    const int n = std::max(int(m_ds->RecordCount()), linha + 1);
    if (n > m_valores.size()) {
        beginInsertRows(QModelIndex(), int(m_valores.size()), n - 1);
        while (m_valores.size() < n) {
            m_valores << QVector<QVariant>(m_colunas.size());
            QStringList t;
            for (int i = 0; i < m_colunas.size(); ++i) t << QString();
            m_textos << t;
        }
        endInsertRows();
    }
    m_valores[linha] = valoresAtuais();
    m_textos[linha] = textosAtuais();
    emit dataChanged(index(linha, 0), index(linha, std::max(0, int(m_colunas.size()) - 1)));
    emit LinhaAtualMudou(linha);
}

void TnDataSetModel::aoNotificar(int evento, TnField*)
{
    if (m_lendo) return;
    const auto e = TnEventoDataSet(evento);
    const bool navegando = m_ds->State() == TnDataSetState::Browse;
    switch (e) {
    case TnEventoDataSet::Campo:
        lerLinhaAtual();
        break;
    case TnEventoDataSet::Rolagem:
        if (navegando && m_valores.size() == m_ds->RecordCount()) emit LinhaAtualMudou(m_ds->RecNo() - 1);
        else if (navegando) Recarregar();
        else lerLinhaAtual();
        break;
    case TnEventoDataSet::Estado:
    case TnEventoDataSet::Dados:
        if (navegando || !m_ds->Active()) Recarregar();
        else lerLinhaAtual();
        break;
    }
}

QString TnDataSetModel::Texto(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_textos.size() || coluna < 0 || coluna >= m_textos[linha].size()) return QString();
    return m_textos[linha][coluna];
}

int TnDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_valores.size()); }
int TnDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_colunas.size()); }

QVariant TnDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return QVariant();
    const int r = index.row(), c = index.column();
    TnField* f = CampoDaColuna(c);
    if (!f || r >= m_valores.size()) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Texto(r, c);
    case Qt::EditRole: {
        const QVariant v = c < m_valores[r].size() ? m_valores[r][c] : QVariant();
        if (!nConfigCampo(f).NomesValores.isEmpty()) {
            if (!v.isValid() || v.isNull()) return QString();
            return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString();
        }
        return nTextoExibicao(f, v);
    }
    case Qt::TextAlignmentRole:
        if (ehNumero(f->DataType()) && nConfigCampo(f).NomesValores.isEmpty())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return f->Definicao.Hint.isEmpty() ? QVariant() : QVariant(f->Definicao.Hint);
    default:
        return QVariant();
    }
}

QVariant TnDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section + 1;
    TnField* f = CampoDaColuna(section);
    return f ? QVariant(nConfigCampo(f).Caption) : QVariant();
}

Qt::ItemFlags TnDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    TnField* f = CampoDaColuna(index.column());
    if (m_editavel && f && f->Enabled() && !m_ds->ReadOnly) fl |= Qt::ItemIsEditable;
    return fl;
}

bool TnDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_editavel || !index.isValid()) return false;
    TnField* f = CampoDaColuna(index.column());
    if (!f) return false;
    try {
        const int alvo = index.row() + 1;
        if (m_ds->RecNo() != alvo && alvo <= m_ds->RecordCount()) {
            m_ds->CheckBrowseMode();
            m_ds->SetRecNo(alvo);
        }
        const QVariant v = value.typeId() == QMetaType::QString ? nTextoParaValor(f, value.toString()) : f->Converter(value);
        if (nValoresIguais(f, v, f->Value())) return true;
        if (m_ds->State() == TnDataSetState::Browse) {
            if (m_ds->IsEmpty()) m_ds->Append(); else m_ds->Edit();
        }
        f->SetValue(v);
    } catch (const EnException& e) {
        emit ErroEdicao(f->FieldName(), e.Message());
        return false;
    }
    return true;
}
