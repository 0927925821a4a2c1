/*
 * Keeps rows in memory and lets callers move among them, edit, order, filter and link them to a
 * master, and save what changed. m_linhas owns the rows in their natural order and m_excluidas the
 * deleted ones not yet saved, while m_visao points to the rows that pass link, range and filter,
 * in index order, with m_cursor as a position in it. Edits go straight into the row; Post marks it
 * as changed and places it in the view, and ApplyUpdates writes the marked rows in one
 * transaction, in the order they were first changed. A change to the rows outside these paths has
 * to rebuild the view and set the cursor again. Scrolls and edits then reach the detail datasets
 * and the observers.
 */
#include "data/nClientDataSet.h"
#include "data/nClientDataSetPendentes.h"
#include "data/nDataSetInterno.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "data/nTravaExecucao.h"

#include <QRegularExpression>
#include <algorithm>

using namespace nDataSetInterno;

namespace {

QStringList dividirNomes(const QString& campos)
{
    QStringList r;
    qsizetype ini = 0;
    // The loop goes one step past the end so that the last name is closed like the others. Blanks
    // are trimmed and empty pieces dropped: "A; B,,C" gives A, B and C.
    for (qsizetype i = 0; i <= campos.size(); ++i) {
        if (i < campos.size() && campos[i] != u';' && campos[i] != u',') continue;
        const QString t = campos.mid(ini, i - ini).trimmed();
        if (!t.isEmpty()) r << t;
        ini = i + 1;
    }
    return r;
}

} // namespace

// ============================================================ TnClientDataSet

struct TnClientDataSet::TnCopiaDesfazer {
    // The pending rows as they stood before a save. The undo callback of ApplyUpdates owns this
    // holder and the dataset keeps weak references to it; emptying the pointer frees the copy
    // while the callback still waits.
    std::shared_ptr<const TnPendentes> Pendentes;
};

TnClientDataSet::TnClientDataSet() = default;

TnClientDataSet::~TnClientDataSet()
{
    // Nothing will be restored into this dataset: its copies go now, not
    // when the caller's transaction ends (a long one applies many times).
    for (const auto& c : m_copiasDesfazer)
        if (const auto copia = c.lock()) copia->Pendentes.reset();
    // The master calls its details through plain pointers, so one left in its list would be used
    // after this object is gone.
    if (m_master) {
        auto& d = m_master->m_detalhes;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    // The details outlive their master and must not reach back to it. Without a master,
    // passaMaster lets their rows through from the next rebuild of the view on.
    for (TnClientDataSet* d : m_detalhes) {
        d->m_master = nullptr;
        d->m_camposMaster.clear();
    }
}

// ------------------------------------------------------------------- fields

TnField* TnClientDataSet::AddField(const QString& name, TnFieldType type, int size, int precision)
{
    const QString nome = name.trimmed();
    if (nome.isEmpty()) throw EnException(QStringLiteral("Nome de campo vazio no dataset '%1'").arg(Name));
    // The name as written and in upper case (one key when it is written in
    // upper case): what indiceCampo looks up.
    const QString maiusculo = nome.toUpper();
    const bool doisNomes = maiusculo != nome;
    // "Valor" has the keys "Valor" and "VALOR". A second field "valor" is refused through the
    // shared upper-case key.
    if (m_nomes.contains(maiusculo) || (doisNomes && m_nomes.contains(nome)))
        throw EnException(QStringLiteral("Campo '%1' já existe no dataset '%2'").arg(nome, Name));
    auto f = std::make_unique<TnField>(this, nome, type, size, precision);
    const int i = int(m_fields.size());
    // The index is both the position in m_fields and the column in the values of a row; the two
    // must stay equal.
    f->nSetIndex(i);
    if (doisNomes) m_nomes.insert(nome, i);
    m_nomes.insert(maiusculo, i);
    m_fields.push_back(std::move(f));
    // Rows already held get the new column (null).
    auto estender = [](Linha& l) {
        l.atual.append(QVariant());
        // A row inserted and not yet applied has no original values; its empty vector is left
        // empty.
        if (!l.original.isEmpty()) l.original.append(QVariant());
    };
    for (auto& l : m_linhas) estender(*l);
    for (auto& l : m_excluidas) estender(*l);
    if (m_novaLinha) estender(*m_novaLinha);
    // Cancel puts this buffer back as the row's values, so it needs the new column as well.
    if (!m_bufferEdicao.isEmpty()) m_bufferEdicao.append(QVariant());
    return m_fields.back().get();
}

void TnClientDataSet::RemoveField(const QString& name)
{
    const int i = indiceCampo(name);
    if (i < 0) return;
    // Rows keep their values by column number. With none held and the dataset closed, a column can
    // go without shifting values in existing rows.
    if (Active() || !m_linhas.empty() || !m_excluidas.empty())
        throw EnException(QStringLiteral("O campo '%1' só pode ser removido com o dataset '%2' fechado e vazio.")
                              .arg(name.trimmed(), Name));
    m_fields.erase(m_fields.begin() + i);
    m_anexos.clear();
    m_nomes.clear();
    for (int j = 0; j < int(m_fields.size()); ++j) {
        // Fields after the removed one move down by one, so the indexes and the name table are
        // made again from the positions.
        m_fields[size_t(j)]->nSetIndex(j);
        const QString& nome = m_fields[size_t(j)]->FieldName();
        m_nomes.insert(nome, j);
        m_nomes.insert(nome.toUpper(), j);
    }
}

int TnClientDataSet::indiceCampo(const QString& nome) const
{
    // The spelling as given is tried first, which needs no new text. A miss such as "valor " then
    // falls to the trimmed upper-case form "VALOR".
    auto it = m_nomes.constFind(nome);
    if (it != m_nomes.cend()) return it.value();
    // A name of ASCII characters, without blanks around it or lower case
    // letters, was its own upper-case key: it is not there.
    bool simples = !nome.isEmpty() && !nome.front().isSpace() && !nome.back().isSpace();
    for (qsizetype k = 0; simples && k < nome.size(); ++k) {
        const char16_t c = nome[k].unicode();
        simples = c < 0x80 && !(c >= u'a' && c <= u'z');
    }
    if (simples) return -1;
    it = m_nomes.constFind(nome.trimmed().toUpper());
    return it != m_nomes.cend() ? it.value() : -1;
}

int TnClientDataSet::FieldIndex(const QString& name) const { return indiceCampo(name); }

TnField* TnClientDataSet::FindField(const QString& name) const
{
    const int i = indiceCampo(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

TnField* TnClientDataSet::FieldByName(const QString& name) const
{
    const int i = indiceCampo(name);
    if (i < 0) {
        throw EnException(Name.isEmpty() ? QStringLiteral("Campo '%1' não encontrado").arg(name)
                                         : QStringLiteral("Campo '%1' não encontrado no dataset '%2'").arg(name, Name));
    }
    return m_fields[size_t(i)].get();
}

// --------------------------------------------------------------- open/close

void TnClientDataSet::limparDados()
{
    // Drops rows, view and change marks together, since the view holds plain pointers to the rows.
    // Fields, order, range and filter are kept, and the state is left for the caller to set.
    mudouLinhas();
    m_linhas.clear();
    m_excluidas.clear();
    m_visao.clear();
    m_novaLinha.reset();
    m_bufferEdicao.clear();
    m_cursor = -1;
    m_eof = m_bof = true;
    m_alterados = 0;
    m_seq = 0;
    m_valoresMaster.clear();
}

void TnClientDataSet::Open()
{
    // Opening an open dataset does nothing; it does not read the rows again.
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    if (CommandText.trimmed().isEmpty())
        throw EnException(QStringLiteral("O dataset '%1' não tem comando SQL para abrir").arg(Name));
    limparDados();
    // A failure in the read, the order or the view leaves the dataset closed and empty, and the
    // caller gets the exception.
    try {
        m_provider.Ler();
        // The order has to be resolved to field positions before reconstruirVisao, which sorts by
        // it.
        resolverIndice();
        m_state = TnDataSetState::Browse;
        reconstruirVisao();
    } catch (...) {
        m_state = TnDataSetState::Inactive;
        limparDados();
        throw;
    }
    // On the first row with the beginning flagged; the end is flagged too when there is no row, so
    // a loop until Eof does not start.
    m_cursor = m_visao.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visao.empty();
    nNotificar(TnEventoDataSet::Estado);
    if (AfterOpen) AfterOpen(*this);
    depoisRolar();
}

void TnClientDataSet::CreateDataSet()
{
    // Opens the dataset without a command and without rows, on the fields already added. An open
    // one is closed first, which drops what it held.
    if (Active()) Close();
    if (BeforeOpen) BeforeOpen(*this);
    limparDados();
    resolverIndice();
    m_state = TnDataSetState::Browse;
    reconstruirVisao();
    m_cursor = -1;
    nNotificar(TnEventoDataSet::Estado);
    if (AfterOpen) AfterOpen(*this);
    depoisRolar();
}

void TnClientDataSet::Close()
{
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    // Neither Post nor a save is done here: an open edit and the pending changes are lost.
    limparDados();
    m_state = TnDataSetState::Inactive;
    nNotificar(TnEventoDataSet::Estado);
    // Forced, with no comparison of link values. With the master closed valoresMaster is empty, so
    // the views of the details become empty as well.
    notificarDetalhes(true);
}

void TnClientDataSet::nCarregar(std::vector<QVector<QVariant>>&& linhas)
{
    // Replaces the rows with the ones given, taking over their storage. Pending changes and an
    // open edit are dropped with the old rows, so a caller that wants to keep them has to merge
    // them itself.
    mudouLinhas();
    const TnDataSetState estado = m_state;
    m_linhas.clear();
    m_excluidas.clear();
    m_novaLinha.reset();
    m_bufferEdicao.clear();
    m_alterados = 0;
    m_seq = 0;
    m_linhas.reserve(linhas.size());
    const int n = FieldCount();
    for (auto& v : linhas) {
        auto l = std::make_unique<Linha>();
        l->atual = std::move(v);
        // A row shorter than the field list is completed with nulls, so that a field's index is a
        // valid column.
        if (l->atual.size() < n) l->atual.resize(n);
        // This counter keeps growing over loads, which keeps m_linhas in ascending posNatural;
        // restaurarExcluida searches by it.
        l->posNatural = ++m_seqNatural;
        // Calculated before the copy to `original`, so that the row starts with both sets of
        // values equal.
        calcular(*l);
        l->original = l->atual;
        m_linhas.push_back(std::move(l));
    }
    linhas.clear();
    // On a closed dataset the rows are only stored: Open sets the state and builds the view
    // afterwards. On an open one the view still points to the rows just freed and has to be
    // rebuilt here.
    if (estado != TnDataSetState::Inactive) {
        m_state = TnDataSetState::Browse;
        reconstruirVisao();
        m_cursor = m_visao.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visao.empty();
        if (estado != TnDataSetState::Browse) nNotificar(TnEventoDataSet::Estado);
        nNotificar(TnEventoDataSet::Dados);
    }
}

bool TnClientDataSet::Refresh()
{
    verificarAtivo();
    CheckBrowseMode();
    if (CommandText.trimmed().isEmpty()) return true;
    // Key of the current row.
    const std::vector<int> chave = camposChave();
    // Pending rows can be matched with those read again only by key. Without a key they would be
    // lost, so the refresh is refused.
    if (ChangeCount() > 0 && chave.empty())
        throw EnException(QStringLiteral("O dataset '%1' tem alterações pendentes: grave-as ou cancele-as antes de atualizar")
                              .arg(Name));
    QVector<QVariant> valores;
    // Position and key values are taken before the read, as the row itself may not survive it.
    const int recNo = m_cursor;
    if (const Linha* l = linhaAtual())
        for (int i : chave) valores << valorEm(l->atual, i);
    bool emDia = true;
    if (ChangeCount() > 0) {
        // With changes pending the rows are read apart and merged, instead of replacing the ones
        // held; the result of the merge is what Refresh returns.
        emDia = mesclarPendentes(m_provider.LerTodas(), chave);
        reconstruirVisao();
        nNotificar(TnEventoDataSet::Dados);
    } else {
        m_provider.Ler();
    }
    int alvo = -1;
    if (!chave.empty() && !valores.isEmpty()) {
        for (size_t r = 0; r < m_visao.size() && alvo < 0; ++r) {
            bool ok = true;
            for (size_t k = 0; k < chave.size() && ok; ++k)
                ok = iguais(m_fields[size_t(chave[k])]->DataType(), valorEm(m_visao[r]->atual, chave[k]), valores[int(k)]);
            if (ok) alvo = int(r);
        }
    }
    // The row is gone or has no key, so the cursor stays at the same position, or at the last row
    // when there are fewer. From position 7 with 5 rows left it goes to 4.
    if (alvo < 0) alvo = std::min(recNo, int(m_visao.size()) - 1);
    m_cursor = m_visao.empty() ? -1 : std::max(alvo, 0);
    m_bof = m_eof = m_visao.empty();
    depoisRolar();
    return emDia;
}

// -------------------------------------------------------------------- cursor

void TnClientDataSet::verificarAtivo() const
{
    if (!Active())
        throw EnException(Name.isEmpty() ? QStringLiteral("O dataset não está aberto")
                                         : QStringLiteral("O dataset '%1' não está aberto").arg(Name));
}

void TnClientDataSet::verificarEditavel() const
{
    if (ReadOnly) throw EnException(QStringLiteral("O dataset '%1' é somente leitura").arg(Name));
}

void TnClientDataSet::verificarVazio() const
{
    if (m_visao.empty() || m_cursor < 0)
        throw EnException(QStringLiteral("Operação não permitida: o dataset '%1' está vazio").arg(Name));
}

namespace {
// What a value set outside Edit or Insert is refused with, naming the field
// by its caption (none: no field named): a value reaches here from a form
// too, and is refused in the user's words.
QString MensagemForaDeEdicao(const QString& campo)
{
    const QString motivo = QStringLiteral("o registro não está em inclusão nem em alteração.");
    return campo.isEmpty() ? QStringLiteral("Valor não aceito: ") + motivo
                           : QStringLiteral("O valor de \"%1\" não foi aceito: ").arg(campo) + motivo;
}
} // namespace

TnClientDataSet::Linha& TnClientDataSet::linhaEmEdicaoGeral()
{
    verificarAtivo();
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert)
        throw EnException(MensagemForaDeEdicao(QString()));
    Linha* l = linhaAtual();
    if (!l) throw EnException(MensagemForaDeEdicao(QString()));
    return *l;
}

TnClientDataSet::Linha* TnClientDataSet::linhaAtual() const
{
    // A row being inserted is held apart and enters the view only at Post. Meanwhile m_cursor
    // still tells the former row, which is where Cancel goes back to.
    if (m_state == TnDataSetState::Insert && m_novaLinha) return m_novaLinha.get();
    if (m_cursor >= 0 && size_t(m_cursor) < m_visao.size()) return m_visao[size_t(m_cursor)];
    return nullptr;
}

int TnClientDataSet::RecordCount() const { return Active() ? int(m_visao.size()) : 0; }

void TnClientDataSet::SetRecNo(int n)
{
    verificarAtivo();
    CheckBrowseMode();
    if (m_visao.empty()) return;
    // Record numbers start at 1 while the cursor starts at 0. Numbers out of range go to the
    // nearest end: 0 gives the first row.
    n = std::clamp(n, 1, int(m_visao.size()));
    m_cursor = n - 1;
    m_bof = m_eof = false;
    depoisRolar();
}

void TnClientDataSet::First()
{
    verificarAtivo();
    CheckBrowseMode();
    m_cursor = m_visao.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visao.empty();
    depoisRolar();
}

void TnClientDataSet::Last()
{
    verificarAtivo();
    CheckBrowseMode();
    // Gives -1 for an empty view, the mark of no current row.
    m_cursor = int(m_visao.size()) - 1;
    m_eof = true;
    m_bof = m_visao.empty();
    depoisRolar();
}

void TnClientDataSet::Next()
{
    verificarAtivo();
    CheckBrowseMode();
    if (m_eof) return;
    if (size_t(m_cursor + 1) < m_visao.size()) {
        ++m_cursor;
        m_bof = false;
    } else {
        // On the last row the cursor stays and only the flag is raised, so a loop until Eof visits
        // the last row once. A further call returns above without telling anyone.
        m_eof = true;
    }
    depoisRolar();
}

void TnClientDataSet::Prior()
{
    verificarAtivo();
    CheckBrowseMode();
    if (m_bof) return;
    if (m_cursor > 0) {
        --m_cursor;
        m_eof = false;
    } else {
        // The mirror of Next: the first row stays current and only the flag changes.
        m_bof = true;
    }
    depoisRolar();
}

void TnClientDataSet::depoisRolar()
{
    // Details go first, so that observers and AfterScroll already find them on the rows of the new
    // current row.
    notificarDetalhes(false);
    nNotificar(TnEventoDataSet::Rolagem);
    if (AfterScroll) AfterScroll(*this);
}

void TnClientDataSet::reposicionar(const Linha* alvo, int cursorPadrao)
{
    // Looks for the row by its address in the rebuilt view. A caller passes null when the row was
    // destroyed or has left the view; the given position, brought within the view, is then used.
    int pos = -1;
    if (alvo) {
        for (size_t i = 0; i < m_visao.size(); ++i)
            if (m_visao[i] == alvo) { pos = int(i); break; }
    }
    if (pos < 0) pos = m_visao.empty() ? -1 : std::clamp(cursorPadrao, 0, int(m_visao.size()) - 1);
    m_cursor = pos;
    m_bof = m_eof = m_visao.empty();
}

// ------------------------------------------------------------------ editing

QVariant TnClientDataSet::nValor(int fieldIndex) const { return nValorGuardado(fieldIndex); }

const QVariant& TnClientDataSet::nValorGuardado(int fieldIndex) const
{
    // While Filter or OnCalcFields runs, fields read the row being evaluated and not the one under
    // the cursor. That lets the handlers use the ordinary field access for rows the cursor is not
    // on.
    if (m_linhaAvaliada) return valorEm(m_linhaAvaliada->atual, fieldIndex);
    const Linha* l = linhaAtual();
    return l ? valorEm(l->atual, fieldIndex) : kNulo;
}

QVariant TnClientDataSet::nValorAntigo(int fieldIndex) const
{
    const Linha* l = m_linhaAvaliada ? m_linhaAvaliada : linhaAtual();
    // A row not yet stored has no earlier value, so the answer is null.
    if (!l || l->status == TnUpdateStatus::Inserted || (m_state == TnDataSetState::Insert && l == m_novaLinha.get()))
        return QVariant();
    return valorEm(l->original, fieldIndex);
}

QVariant TnClientDataSet::ValorNaLinha(int linha, int fieldIndex) const
{
    // Takes a position in the view, from 0, and leaves cursor and state alone; a position out of
    // range gives null.
    if (!Active() || linha < 0 || size_t(linha) >= m_visao.size()) return QVariant();
    return valorEm(m_visao[size_t(linha)]->atual, fieldIndex);
}

void TnClientDataSet::nSetValor(int fieldIndex, const QVariant& v) { nSetValor(fieldIndex, QVariant(v)); }

void TnClientDataSet::nSetValor(int fieldIndex, QVariant&& v)
{
    if (fieldIndex < 0 || size_t(fieldIndex) >= m_fields.size())
        throw EnException(QStringLiteral("Campo de índice %1 inexistente no dataset '%2'").arg(fieldIndex).arg(Name));
    TnField* f = m_fields[size_t(fieldIndex)].get();
    // Within OnCalcFields the value goes to the row being calculated, whatever the state. No
    // observer is told and nothing is recalculated, which would call the handler again.
    if (m_linhaCalculo) {
        if (!f->Calculated)
            throw EnException(QStringLiteral("Somente campos calculados podem receber valor no cálculo (campo '%1')")
                                  .arg(f->FieldName()));
        m_linhaCalculo->atual[fieldIndex] = f->Converter(v);
        return;
    }
    if (Active() && m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert)
        throw EnField(f->FieldName(), MensagemForaDeEdicao(f->Caption()));
    Linha* l = &linhaEmEdicao();
    // A value the field keeps as it comes is moved in; any other is
    // converted (or refused) before the row changes.
    if (!f->nGuardaComoVem(v)) v = f->Converter(v);
    // A row may hold fewer columns than there are fields; it is widened before the column is
    // written.
    if (l->atual.size() <= fieldIndex) l->atual.resize(FieldCount());
    l->atual.data()[fieldIndex].swap(v);
    // Calculated values follow at once, before the handler and the observers below read the row.
    // Writing a calculated field does not start a calculation.
    if (OnCalcFields && !f->Calculated) calcular(*l);
    if (OnFieldChange) OnFieldChange(*this, *f);
    if (!m_obs.isEmpty()) nNotificar(TnEventoDataSet::Campo, f);
    // The changed field may be part of a link; masterMudou compares the link values and does
    // nothing when they are the same.
    if (!m_detalhes.empty()) notificarDetalhes(false);
}

void TnClientDataSet::calcular(Linha& l)
{
    if (!OnCalcFields) return;
    bool algum = false;
    for (const auto& f : m_fields)
        if (f->Calculated) {
            algum = true;
            // Emptied before the handler runs: a field the handler leaves alone ends null and does
            // not keep its former value.
            if (f->Index() < l.atual.size()) l.atual[f->Index()] = QVariant();
        }
    if (!algum) return;
    // The former pointers are kept because a calculation can start while another row is being
    // evaluated; each call gives back what it found.
    Linha* calcAntes = m_linhaCalculo;
    const Linha* avalAntes = m_linhaAvaliada;
    m_linhaCalculo = &l;
    m_linhaAvaliada = &l;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_linhaCalculo = calcAntes;
        m_linhaAvaliada = avalAntes;
        throw;
    }
    m_linhaCalculo = calcAntes;
    m_linhaAvaliada = avalAntes;
}

void TnClientDataSet::aplicarDefaults(Linha& l)
{
    for (const auto& f : m_fields) {
        if (f->DefaultExpression.isEmpty()) continue;
        QString d = f->DefaultExpression.trimmed();
        // A quoted default loses its outer quotes and its doubled ones: 'it''s' becomes it's. An
        // unquoted one, such as 0, is converted as written.
        if (d.size() >= 2 && d.startsWith(u'\'') && d.endsWith(u'\'')) d = d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        l.atual[f->Index()] = f->ConverterArmazenado(d);
    }
}

void TnClientDataSet::aplicarMaster(Linha& l)
{
    // Copies the link values of the master's current row into a new detail row, which is what lets
    // the row pass passaMaster when it is posted. With the master closed the row keeps its
    // defaults.
    if (!m_master || !m_master->Active()) return;
    resolverMaster();
    for (size_t k = 0; k < m_camposDetalhe.size(); ++k) {
        const TnField* f = m_fields[size_t(m_camposDetalhe[k])].get();
        l.atual[f->Index()] = f->Converter(m_master->nValor(m_camposMaster[k]));
    }
}

void TnClientDataSet::validarRequeridos()
{
    const Linha* l = linhaAtual();
    if (!l) return;
    for (const auto& fp : m_fields) {
        const TnField* f = fp.get();
        // Calculated fields are not typed by anyone, so neither rule is applied to them.
        if (f->Calculated) continue;
        // Only a required field and a text of limited size have anything to check.
        const bool tamanhoLimitado = f->DataType() == TnFieldType::String && f->Size() > 0;
        if (!f->Required && !tamanhoLimitado) continue;
        const QVariant& v = valorEm(l->atual, f->Index());
        if (f->Required && ehNulo(v))
            throw EnField(f->FieldName(), QStringLiteral("Campo '%1' deve ser informado").arg(f->Caption()));
        // A null text holds an empty one: only what a text holds is measured.
        if (tamanhoLimitado && v.data_ptr().typeId() == QMetaType::QString) {
            // Counted in characters, as a column counts them: a character
            // beyond the basic plane (two UTF-16 units) once.
            const QString& texto = *static_cast<const QString*>(v.constData());
            // Units are counted down to characters only when they exceed the size. Five plain
            // letters and one emoji are 7 units and count as 6.
            qsizetype tam = texto.size();
            if (tam > f->Size())
                for (const QChar c : texto)
                    if (c.isLowSurrogate()) --tam;
            if (tam > f->Size())
                throw EnField(f->FieldName(), QStringLiteral("O valor do campo '%1' excede o tamanho máximo de %2 caracteres (%3 informados)")
                                                  .arg(f->Caption())
                                                  .arg(f->Size())
                                                  .arg(tam));
        }
    }
}

void TnClientDataSet::marcarAlterada(Linha& l)
{
    // A sequence of 0 means not marked. A row marked again keeps its first number and is counted
    // once, so m_alterados stays the number of marked rows.
    if (l.seqAlteracao == 0) {
        l.seqAlteracao = ++m_seq;
        ++m_alterados;
    }
}

void TnClientDataSet::desmarcarAlterada(Linha& l)
{
    // The test keeps the count right when a row is unmarked twice.
    if (l.seqAlteracao != 0) {
        l.seqAlteracao = 0;
        --m_alterados;
    }
}

// The same as Insert: the place of the new row is decided at Post, not here.
void TnClientDataSet::Append() { Insert(); }

void TnClientDataSet::Insert()
{
    verificarAtivo();
    verificarEditavel();
    // Posts an open edit first. If that fails its exception leaves here, and no new row is begun.
    CheckBrowseMode();
    if (BeforeInsert) BeforeInsert(*this);
    auto nova = std::make_unique<Linha>();
    // Made at its size at once (a resize of the empty row would compute its growth).
    nova->atual = QVector<QVariant>(FieldCount());
    nova->status = TnUpdateStatus::Inserted;
    // The order matters: the link values go over the defaults, and the calculation reads both. The
    // row is installed only afterwards, so an exception in one of these steps leaves the dataset
    // browsing.
    aplicarDefaults(*nova);
    aplicarMaster(*nova);
    calcular(*nova);
    m_novaLinha = std::move(nova);
    m_state = TnDataSetState::Insert;
    m_bof = m_eof = false;
    nNotificar(TnEventoDataSet::Estado);
    if (AfterInsert) AfterInsert(*this);
    depoisRolar();
}

void TnClientDataSet::Edit()
{
    verificarAtivo();
    // Repeating the call during an edit must not take a new buffer, or Cancel would restore
    // half-edited values.
    if (m_state == TnDataSetState::Edit || m_state == TnDataSetState::Insert) return;
    verificarEditavel();
    // There is no row to edit in an empty view, so the edit becomes an insert.
    if (m_visao.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit) BeforeEdit(*this);
    // The edit writes straight into the row; this copy is what Cancel and Delete put back.
    m_bufferEdicao = linhaAtual()->atual;
    m_state = TnDataSetState::Edit;
    nNotificar(TnEventoDataSet::Estado);
    if (AfterEdit) AfterEdit(*this);
}

void TnClientDataSet::inserirNaVisao(Linha* l)
{
    // The row is kept in m_linhas and its change is still saved, but it is not shown; the cursor
    // goes to a neighbouring row.
    if (!passaFiltros(*l)) {
        reposicionar(nullptr, m_cursor);
        return;
    }
    // Without an order a row goes to the end; with one, after the rows of equal key.
    const int pos = m_indice.empty() ? int(m_visao.size()) : posicaoOrdenada(*l);
    m_visao.insert(m_visao.begin() + pos, l);
    m_cursor = pos;
    m_bof = m_eof = false;
}

void TnClientDataSet::Post()
{
    mudouLinhas();
    // Nothing to post while browsing, so the call is harmless from any state but Edit and Insert.
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert) return;
    if (BeforePost) BeforePost(*this);
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert) return; // the handler cancelled
    // Checked before anything moves: a refused value leaves the dataset in Edit or Insert, with
    // the row as typed.
    validarRequeridos();
    Linha* l = nullptr;
    if (m_state == TnDataSetState::Insert) {
        std::unique_ptr<Linha> nova = std::move(m_novaLinha);
        l = nova.get();
        l->posNatural = ++m_seqNatural;
        if (LogChanges) {
            l->status = TnUpdateStatus::Inserted;
            marcarAlterada(*l);
        } else {
            // With LogChanges off the row counts as already stored: it gets no mark and
            // ApplyUpdates does not write it.
            l->status = TnUpdateStatus::Unmodified;
            l->original = l->atual;
        }
        m_linhas.push_back(std::move(nova));
        m_state = TnDataSetState::Browse;
        calcular(*l);
        inserirNaVisao(l);
        // Observers hear of an inserted row only when the filters let it into the view.
        if (linhaAtual() == l) nNotificarLinha(TnEventoDataSet::LinhaInserida, m_cursor);
    } else {
        l = linhaAtual();
        m_bufferEdicao.clear();
        // An inserted row edited again is still an insert; it has no original to be compared with.
        if (l->status != TnUpdateStatus::Inserted) {
            if (!LogChanges) {
                l->original = l->atual;
            } else {
                // The comparison is with the stored values, not with those before this edit. A
                // price changed from 10 to 12 and posted is marked; changed back to 10 and posted,
                // it loses its mark and is not written.
                bool igual = true;
                for (const auto& f : m_fields) {
                    if (f->Calculated) continue;
                    if (!iguais(f->DataType(), valorEm(l->atual, f->Index()), valorEm(l->original, f->Index()))) {
                        igual = false;
                        break;
                    }
                }
                if (!igual && l->status == TnUpdateStatus::Unmodified) {
                    l->status = TnUpdateStatus::Modified;
                    marcarAlterada(*l);
                } else if (igual && l->status == TnUpdateStatus::Modified) {
                    l->status = TnUpdateStatus::Unmodified;
                    desmarcarAlterada(*l);
                }
            }
        }
        m_state = TnDataSetState::Browse;
        // Before the filter test below, since a filter or the order may read a calculated field.
        calcular(*l);
        // The row may move (order) or leave the view (filter, range, link).
        const bool fica = passaFiltros(*l);
        const int antes = m_cursor;
        // Taken out first, because the search for its new place needs a view that is in order
        // without it.
        if (!fica || !emOrdemNaVisao(m_cursor)) {
            m_visao.erase(m_visao.begin() + m_cursor);
            if (fica) inserirNaVisao(l);
            else reposicionar(nullptr, m_cursor);
        }
        // A row still at its position is told as changed; one that moved is told as removed from
        // the old position and inserted at the new one.
        if (fica && m_cursor == antes) {
            nNotificarLinha(TnEventoDataSet::Linha, antes);
        } else {
            nNotificarLinha(TnEventoDataSet::LinhaExcluida, antes);
            if (fica) nNotificarLinha(TnEventoDataSet::LinhaInserida, m_cursor);
        }
    }
    nNotificar(TnEventoDataSet::Estado);
    if (AfterPost) AfterPost(*this);
    notificarDetalhes(false);
}

void TnClientDataSet::Cancel()
{
    mudouLinhas();
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    const bool eraInsert = m_state == TnDataSetState::Insert;
    bool revertida = false;
    if (eraInsert) {
        // The new row was not in the view, so dropping it is enough; the cursor still points to
        // the former row, and the scroll notice below brings the details back to it.
        m_novaLinha.reset();
    } else if (Linha* l = linhaAtual()) {
        l->atual = m_bufferEdicao;
        revertida = true;
    }
    m_bufferEdicao.clear();
    m_state = TnDataSetState::Browse;
    m_bof = m_eof = m_visao.empty();
    if (revertida) nNotificarLinha(TnEventoDataSet::Linha, m_cursor);
    nNotificar(TnEventoDataSet::Estado);
    if (AfterCancel) AfterCancel(*this);
    if (eraInsert) depoisRolar();
    else notificarDetalhes(false);
}

std::unique_ptr<TnClientDataSet::Linha> TnClientDataSet::tirarLinha(std::vector<std::unique_ptr<Linha>>& v, Linha* l)
{
    mudouLinhas();
    // Takes the row out of the list and hands its ownership to the caller; a result not kept
    // destroys the row, and null means it was not there. The search goes from the end backwards.
    for (size_t i = v.size(); i-- > 0;) {
        if (v[i].get() == l) {
            std::unique_ptr<Linha> r = std::move(v[i]);
            v.erase(v.begin() + qsizetype(i));
            return r;
        }
    }
    return nullptr;
}

void TnClientDataSet::Delete()
{
    mudouLinhas();
    verificarAtivo();
    verificarEditavel();
    // A row being inserted is not among the rows yet, so deleting it is the same as cancelling.
    if (m_state == TnDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TnDataSetState::Edit) {
        // The values from before the edit go back first, so that the deleted row carries what was
        // last posted.
        if (Linha* l = linhaAtual()) l->atual = m_bufferEdicao;
        m_bufferEdicao.clear();
        m_state = TnDataSetState::Browse;
        nNotificarLinha(TnEventoDataSet::Linha, m_cursor);
        nNotificar(TnEventoDataSet::Estado);
    }
    verificarVazio();
    if (BeforeDelete) BeforeDelete(*this);
    const int excluida = m_cursor;
    Linha* l = m_visao[size_t(m_cursor)];
    // The pointer leaves the view before the row leaves its owner, so the view does not hold a row
    // that may be destroyed below.
    m_visao.erase(m_visao.begin() + m_cursor);
    std::unique_ptr<Linha> up = tirarLinha(m_linhas, l);
    if (up) {
        // A stored row is kept aside, marked, for ApplyUpdates to delete. A row modified earlier
        // keeps its first sequence number. With LogChanges off the row is destroyed at the end of
        // this block.
        if (LogChanges && up->status != TnUpdateStatus::Inserted) {
            marcarAlterada(*up);
            up->status = TnUpdateStatus::Deleted;
            m_excluidas.push_back(std::move(up));
        } else {
            desmarcarAlterada(*up); // an insert deleted before it was applied leaves no change
        }
    }
    if (m_visao.empty()) {
        m_cursor = -1;
        m_bof = m_eof = true;
    } else if (size_t(m_cursor) >= m_visao.size()) {
        m_cursor = int(m_visao.size()) - 1;
        m_eof = true;
        m_bof = false;
    } else {
        m_bof = m_eof = false;
    }
    nNotificarLinha(TnEventoDataSet::LinhaExcluida, excluida);
    if (AfterDelete) AfterDelete(*this);
    depoisRolar();
}

void TnClientDataSet::CheckBrowseMode()
{
    verificarAtivo();
    // Moving, ordering, searching and saving come through here, so an edit is posted without being
    // asked for. A validation error then stops the caller before it changes anything.
    if (m_state == TnDataSetState::Edit || m_state == TnDataSetState::Insert) Post();
}

TnUpdateStatus TnClientDataSet::UpdateStatus() const
{
    if (m_state == TnDataSetState::Insert) return TnUpdateStatus::Inserted;
    const Linha* l = linhaAtual();
    return l ? l->status : TnUpdateStatus::Unmodified;
}

int TnClientDataSet::ChangeCount() const { return m_alterados; }

void TnClientDataSet::restaurarExcluida(std::unique_ptr<Linha> l)
{
    mudouLinhas();
    // The original values come back, which also undoes an edit made before the deletion.
    l->atual = l->original;
    l->status = TnUpdateStatus::Unmodified;
    desmarcarAlterada(*l);
    const qint64 pos = l->posNatural;
    // m_linhas is in ascending posNatural, so the binary search finds the row's old place: number
    // 5 goes back between 4 and 7.
    auto it = std::lower_bound(m_linhas.begin(), m_linhas.end(), pos,
                               [](const std::unique_ptr<Linha>& a, qint64 p) { return a->posNatural < p; });
    m_linhas.insert(it, std::move(l));
}

void TnClientDataSet::reverterLinha(Linha* l)
{
    mudouLinhas();
    switch (l->status) {
    case TnUpdateStatus::Inserted: {
        // Removed from the view before it is destroyed at the end of this block; after this case
        // the pointer received is no longer valid.
        m_visao.erase(std::remove(m_visao.begin(), m_visao.end(), l), m_visao.end());
        std::unique_ptr<Linha> up = tirarLinha(m_linhas, l);
        if (up) desmarcarAlterada(*up);
        break;
    }
    case TnUpdateStatus::Modified:
        l->atual = l->original;
        l->status = TnUpdateStatus::Unmodified;
        desmarcarAlterada(*l);
        break;
    case TnUpdateStatus::Deleted:
        // Ownership passes from the deleted rows back to m_linhas. The view is not touched here,
        // so the callers rebuild it.
        if (std::unique_ptr<Linha> up = tirarLinha(m_excluidas, l)) restaurarExcluida(std::move(up));
        break;
    case TnUpdateStatus::Unmodified:
        break;
    }
}

void TnClientDataSet::CancelUpdates()
{
    verificarAtivo();
    Cancel();
    const Linha* atual = linhaAtual();
    // An inserted row is destroyed by the revert and cannot be the row to return to.
    if (atual && atual->status == TnUpdateStatus::Inserted) atual = nullptr;
    const int cursor = m_cursor;
    // Gathered first, because reverting adds to and takes from both lists and would upset a loop
    // over them.
    std::vector<Linha*> alteradas;
    for (auto& l : m_linhas)
        if (l->status != TnUpdateStatus::Unmodified) alteradas.push_back(l.get());
    for (auto& l : m_excluidas) alteradas.push_back(l.get());
    for (Linha* l : alteradas) reverterLinha(l);
    m_alterados = 0;
    reconstruirVisao();
    reposicionar(atual, cursor);
    nNotificar(TnEventoDataSet::Dados);
    depoisRolar();
}

void TnClientDataSet::RevertRecord()
{
    verificarAtivo();
    Cancel();
    Linha* l = linhaAtual();
    // Works on the current row only. Deleted rows are not in the view and come back through
    // CancelUpdates.
    if (!l || l->status == TnUpdateStatus::Unmodified) return;
    const int cursor = m_cursor;
    // Read before the revert, which destroys an inserted row.
    const bool some = l->status == TnUpdateStatus::Inserted;
    reverterLinha(l);
    reconstruirVisao();
    reposicionar(some ? nullptr : l, cursor);
    nNotificar(TnEventoDataSet::Dados);
    depoisRolar();
}

void TnClientDataSet::MergeChangeLog()
{
    verificarAtivo();
    CheckBrowseMode();
    // Takes the present values as the stored ones without writing to the database. Deleted rows
    // are dropped below, so later reverts cannot bring any of this back.
    for (auto& l : m_linhas) {
        if (l->status == TnUpdateStatus::Unmodified) continue;
        l->original = l->atual;
        l->status = TnUpdateStatus::Unmodified;
        l->seqAlteracao = 0;
    }
    m_excluidas.clear();
    m_alterados = 0;
    nNotificar(TnEventoDataSet::Dados);
}

// ------------------------------------------------------------- ApplyUpdates

std::vector<QVector<QVariant>> TnClientDataSet::TnPendentes::Grupos(const TnClientDataSet& ds,
                                                                    const std::vector<const Linha*>& linhas)
{
    // Collects, without repetition, the sets of link values the given rows belong to, that is, the
    // masters whose details a save touches.
    std::vector<QVector<QVariant>> grupos;
    if (!ds.m_master || ds.m_camposDetalhe.empty()) return grupos;
    const auto grupoDe = [&ds](const QVector<QVariant>& valores) {
        QVector<QVariant> g;
        for (int i : ds.m_camposDetalhe) {
            // A row with a null link value belongs to no master and gives no group.
            if (ehNulo(valorEm(valores, i))) return QVector<QVariant>();
            g << valorEm(valores, i);
        }
        return g;
    };
    const auto mesmoGrupo = [&ds](const QVector<QVariant>& valores, const QVector<QVariant>& g) {
        for (size_t k = 0; k < ds.m_camposDetalhe.size(); ++k) {
            const int i = ds.m_camposDetalhe[k];
            if (!iguais(ds.m_fields[size_t(i)]->DataType(), valorEm(valores, i), g[qsizetype(k)])) return false;
        }
        return true;
    };
    const auto juntar = [&](const QVector<QVariant>& valores) {
        QVector<QVariant> g = grupoDe(valores);
        if (g.isEmpty()) return;
        for (const auto& h : grupos)
            if (mesmoGrupo(valores, h)) return;
        grupos.push_back(std::move(g));
    };
    for (const Linha* l : linhas) {
        // Both sides count for a modified row: moved from master 10 to master 20, it gives the
        // groups 10 and 20. An inserted row has only its new group and a deleted one only its old.
        if (l->status != TnUpdateStatus::Inserted) juntar(l->original);
        if (l->status != TnUpdateStatus::Deleted) juntar(l->atual);
    }
    return grupos;
}

std::vector<qint64> TnClientDataSet::TnPendentes::Travas(const TnClientDataSet& ds,
                                                         const std::vector<QVector<QVariant>>& grupos)
{
    std::vector<qint64> travas;
    // Advisory locks belong to PostgreSQL; with other engines there is nothing to take.
    if (grupos.empty() || nDMConexao().TipoBanco() != TnTipoBanco::PostgreSQL) return travas;
    const QString tabela = TnDMConexao::NormalizarTabela(ds.m_provider.NomeTabela());
    QStringList campos;
    for (int i : ds.m_camposDetalhe) campos << ds.m_fields[size_t(i)]->FieldName().toUpper();
    for (const auto& g : grupos) {
        QStringList valores;
        for (const QVariant& v : g) valores << v.toString();
        // One number for each group, from the table, the link fields and their values, so savers
        // of the same master's rows arrive at the same lock.
        travas.push_back(nChaveBloqueio(tabela, campos.join(u';'), valores.join(u';')));
    }
    std::sort(travas.begin(), travas.end());
    // Equal numbers are neighbours after the sort, which is what unique needs to drop the repeated
    // ones.
    travas.erase(std::unique(travas.begin(), travas.end()), travas.end());
    return travas;
}

std::vector<qint64> TnClientDataSet::TnPendentes::TravasPendentes(const TnClientDataSet& ds)
{
    // Nothing to lock when the dataset is closed, unchanged or not a detail, or when its rows are
    // not read as rows of a table.
    if (!ds.Active() || ds.m_alterados == 0 || !ds.m_master || !ds.m_provider.LeLinhasDaTabela()) return {};
    std::vector<const Linha*> linhas;
    for (const auto& l : ds.m_linhas)
        if (l->status != TnUpdateStatus::Unmodified) linhas.push_back(l.get());
    for (const auto& l : ds.m_excluidas) linhas.push_back(l.get());
    return Travas(ds, Grupos(ds, linhas));
}

void TnClientDataSet::TnPendentes::Travar(std::vector<qint64> travas)
{
    if (travas.empty()) return;
    // Two savers that took the same locks in different orders could each wait for the other. The
    // list may join the locks of several datasets, so it is sorted again here.
    std::sort(travas.begin(), travas.end()); // taken in one order by every saver
    travas.erase(std::unique(travas.begin(), travas.end()), travas.end());
    auto& con = nDMConexao();
    if (con.TipoBanco() != TnTipoBanco::PostgreSQL) return;
    for (qint64 t : travas) {
        // Waits until the lock is free. PostgreSQL releases it at the end of the transaction, so
        // this has to run inside the saving one.
        QSqlQuery q = con.ExecutarGuardado(QStringLiteral("select pg_advisory_xact_lock(?)"), {t});
        q.finish();
    }
}


// Writes the marked rows and returns how many failed. With maxErrors 0 the first failure undoes
// the whole save; a positive number allows that many; a negative one sets no limit. Rows change
// their status only after the commit, so an undone save leaves them pending. Without
// OnReconcileError the first failure is thrown at the end, when the rows already agree with what
// was written.
int TnClientDataSet::ApplyUpdates(int maxErrors)
{
    mudouLinhas();
    const TnAdiarNotificacoes avisosDepoisDasMarcas; // observers see the rows as written
    verificarAtivo();
    CheckBrowseMode();
    if (BeforeApplyUpdates) BeforeApplyUpdates(*this);
    // Inside a caller's transaction the rows written may still be undone:
    // should it roll back, they are pending again.
    if (nDMConexao().InTransaction() && m_alterados > 0) {
        // Taken before the first write, while the rows still carry their marks.
        auto copia = std::make_shared<TnCopiaDesfazer>(TnCopiaDesfazer{CopiarPendentes()});
        // Copies whose transaction has ended are gone already; their references are dropped so the
        // list does not grow with repeated saves.
        std::erase_if(m_copiasDesfazer, [](const std::weak_ptr<TnCopiaDesfazer>& c) { return c.expired(); });
        m_copiasDesfazer.push_back(copia);
        // The callback may run after this dataset is destroyed: the weak reference to m_vivo tells
        // so before `this` is used. The copy lives as long as the callback holds it.
        nDMConexao().AoDesfazer([vivo = std::weak_ptr<int>(m_vivo), this, copia] {
            if (vivo.lock() && copia->Pendentes) RestaurarPendentes(*copia->Pendentes);
        });
    }

    // Inside the saving transaction, for a detail dataset: true when the
    // stored rows of a master whose rows are about to be written are not
    // the ones read (another desktop added, changed or removed one since).
    // Savers of one master's rows take them one after the other.
    const auto grupoAlteradoNoBanco = [this](const std::vector<Linha*>& alteradas) -> bool {
        // The comparison needs a master link, rows read as rows of the table and a key to match
        // them by; lacking one of these, the save goes on without it.
        if (!m_master || m_camposDetalhe.empty() || !m_provider.LeLinhasDaTabela()) return false;
        const std::vector<int> chave = camposChave();
        if (chave.empty()) return false;
        const std::vector<QVector<QVariant>> grupos =
            TnPendentes::Grupos(*this, std::vector<const Linha*>(alteradas.begin(), alteradas.end()));
        if (grupos.empty()) return false;
        const auto mesmoGrupo = [this](const QVector<QVariant>& valores, const QVector<QVariant>& g) {
            for (size_t k = 0; k < m_camposDetalhe.size(); ++k) {
                const int i = m_camposDetalhe[k];
                if (!iguais(m_fields[size_t(i)]->DataType(), valorEm(valores, i), g[qsizetype(k)])) return false;
            }
            return true;
        };
        // held already when the whole unit was locked before its master was written
        TnPendentes::Travar(TnPendentes::Travas(*this, grupos));
        std::vector<TnChaveLinhas> chaves;
        for (const auto& g : grupos) chaves.push_back({m_camposDetalhe, g});
        // Read after the locks are held, so a saver that held them before has finished and its
        // rows are seen.
        std::vector<QVector<QVariant>> gravadas = m_provider.LerLinhas(chaves);
        // The rows read of those masters, as read.
        std::vector<const QVector<QVariant>*> lidas;
        const auto doGrupo = [&](const QVector<QVariant>& valores) {
            for (const auto& g : grupos)
                if (mesmoGrupo(valores, g)) return true;
            return false;
        };
        // The original values are compared, since the current ones may hold the edits about to be
        // saved. Inserted rows were not read and are left out, while deleted ones were read and
        // count.
        for (const auto& l : m_linhas)
            if (l->status != TnUpdateStatus::Inserted && doGrupo(l->original)) lidas.push_back(&l->original);
        for (const auto& l : m_excluidas)
            if (doGrupo(l->original)) lidas.push_back(&l->original);
        // A different number of rows already shows that one was added or removed.
        if (lidas.size() != gravadas.size()) return true;
        std::vector<bool> visto(lidas.size(), false);
        // Found by a hash of the key, so that each stored row is not compared with every row read.
        QMultiHash<size_t, size_t> porChave;
        for (size_t k = 0; k < lidas.size(); ++k) porChave.insert(hashChave(*lidas[k], chave), k);
        for (QVector<QVariant>& r : gravadas) {
            if (r.size() < FieldCount()) r.resize(FieldCount());
            bool achou = false;
            const size_t h = hashChave(r, chave);
            for (auto it = porChave.constFind(h); it != porChave.cend() && it.key() == h && !achou; ++it) {
                const size_t k = it.value();
                // Equal hashes do not prove equal keys, so the key is compared as well. A row
                // already matched is not used twice.
                if (visto[k] || !mesmaChave(*lidas[k], r, chave)) continue;
                // the columns a delete of the row would be found by
                for (const auto& f : m_fields)
                    if (f->InUpdate && !f->Calculated && f->InWhere && f->DataType() != TnFieldType::Blob
                        && f->DataType() != TnFieldType::Float
                        && !iguais(f->DataType(), valorEm(r, f->Index()), valorEm(*lidas[k], f->Index())))
                        return true;
                visto[k] = achou = true;
            }
            // A stored row none of those read answers for: another one took the place of a row
            // that is gone, as the numbers are equal.
            if (!achou) return true;
        }
        return false;
    };

    // Changed and deleted rows are in separate lists; the sort below joins them in the order they
    // were first changed, which is the order they are written in.
    std::vector<Linha*> alteradas;
    alteradas.reserve(size_t(m_alterados));
    for (auto& l : m_linhas)
        if (l->status != TnUpdateStatus::Unmodified) alteradas.push_back(l.get());
    for (auto& l : m_excluidas) alteradas.push_back(l.get());
    std::sort(alteradas.begin(), alteradas.end(),
              [](const Linha* a, const Linha* b) { return a->seqAlteracao < b->seqAlteracao; });

    int erros = 0;
    QString primeiroErro;
    // The first row was refused because another save changed it since it
    // was read: the refusal keeps its kind for the caller.
    bool primeiroAlterado = false;
    if (!alteradas.empty()) {
        // The row and the values written for it, held until the commit, so that a rollback finds
        // the row untouched.
        struct Feito { Linha* linha; QVector<QVariant> valores; };
        std::vector<Feito> feitos;
        feitos.reserve(alteradas.size());
        std::vector<Linha*> reverter;
        bool desfeito = false;
        auto& con = nDMConexao();
        // The depth found on entry. Undoing goes back to it and no further, so a caller's own
        // transaction stays open.
        const int prof0 = con.TransactionDepth();
        const bool porLinha = maxErrors != 0;
        auto desfazerAte = [&](int prof) {
            while (con.TransactionDepth() > prof) con.RollBack();
        };
        // True when another live row holds the row's key (or the rows have
        // no key, so that they say nothing of who holds it).
        const std::vector<int> chave = camposChave();
        const auto chaveRepetidaAqui = [this, &chave](const Linha* linha) {
            if (chave.empty()) return true;
            for (const auto& outra : m_linhas)
                if (outra.get() != linha && mesmaChave(outra->atual, linha->atual, chave)) return true;
            return false;
        };
        m_provider.LimparCache();
        con.StartTransaction();
        try {
            // The rows of a master are saved as a whole: written over rows
            // that are no longer the stored ones they would leave a set
            // nobody typed (a split whose shares no longer add up).
            if (grupoAlteradoNoBanco(alteradas)) throw EnRegistroAlterado();
            for (Linha* l : alteradas) {
                const TnUpdateKind kind = l->status == TnUpdateStatus::Inserted ? TnUpdateKind::Insert
                                          : l->status == TnUpdateStatus::Deleted ? TnUpdateKind::Delete
                                                                                 : TnUpdateKind::Modify;
                // The delta works on a copy: the row keeps its values while the save may still
                // fail, and the copy becomes the row's values after the commit.
                QVector<QVariant> novo = kind == TnUpdateKind::Delete ? l->original : l->atual;
                TnDeltaRecord delta(this, kind, &novo, &l->original);
                QString erro;
                bool alterado = false;
                bool falhou = false;
                try {
                    // When errors are tolerated a row gets its own level, so that a failure undoes
                    // that row and not those before it.
                    if (porLinha) con.StartTransaction();
                    bool applied = false;
                    if (m_provider.BeforeUpdateRecord) m_provider.BeforeUpdateRecord(m_provider, delta, kind, applied);
                    // A handler that sets `applied` has stored the row in its own way, and the
                    // ordinary write is skipped.
                    if (!applied) m_provider.Gravar(delta);
                    if (m_provider.AfterUpdateRecord) m_provider.AfterUpdateRecord(m_provider, delta, kind);
                    if (porLinha) {
                        // levels a handler left open end with the row
                        while (con.TransactionDepth() > prof0 + 2) con.Commit();
                        con.Commit();
                    }
                } catch (const std::exception& e) {
                    falhou = true;
                    erro = QString::fromUtf8(e.what());
                    // The message the exception itself carries replaces the general text when it
                    // is one of the framework's.
                    if (const auto* en = dynamic_cast<const EnException*>(&e)) erro = en->Message();
                    alterado = dynamic_cast<const EnRegistroAlterado*>(&e) != nullptr;
                    // A detail row whose key no other row here holds, found
                    // taken as it is inserted, was stored by another desktop
                    // since these rows were read: the rows shown are stale.
                    if (!alterado && kind == TnUpdateKind::Insert && m_master && dynamic_cast<const EnChaveDuplicada*>(&e)
                        && !chaveRepetidaAqui(l)) {
                        alterado = true;
                        erro = EnRegistroAlterado().Message();
                    }
                } catch (...) {
                    falhou = true;
                    erro = QStringLiteral("Erro desconhecido ao gravar o registro");
                }
                if (!falhou) {
                    // The copy is moved away; the delta is not used again for this row.
                    feitos.push_back({l, std::move(novo)});
                    continue;
                }
                ++erros;
                // Later failures are counted, but the first one is what the caller may get thrown.
                if (erros == 1) {
                    primeiroErro = erro;
                    primeiroAlterado = alterado;
                }
                if (porLinha) desfazerAte(prof0 + 1); // the row's savepoint
                else {
                    // Without levels by row the whole save is undone, rows written before this one
                    // included.
                    desfazerAte(prof0);
                    desfeito = true;
                }
                // Skip, the default, leaves the row pending. Cancel and Refresh give it back its
                // original values, and Abort undoes the whole save.
                TnReconcileAction acao = TnReconcileAction::Skip;
                if (OnReconcileError) {
                    const TnReconcileError err{erro, kind};
                    OnReconcileError(*this, err, delta, acao);
                }
                if (acao == TnReconcileAction::Cancel || acao == TnReconcileAction::Refresh) reverter.push_back(l);
                // With maxErrors 2 the first two failures are passed over and the third undoes
                // everything.
                if (!desfeito && (acao == TnReconcileAction::Abort || (maxErrors > 0 && erros > maxErrors))) {
                    desfazerAte(prof0);
                    desfeito = true;
                }
                if (desfeito) break;
            }
            if (!desfeito) {
                while (con.TransactionDepth() > prof0 + 1) con.Commit();
                // Closes the level opened by this method; inside a caller's transaction the rows
                // become final only when that one commits.
                con.Commit();
            }
        } catch (...) {
            m_provider.LimparCache();
            // A failure while undoing is swallowed, so that the caller gets the error that started
            // it.
            try { desfazerAte(prof0); } catch (...) {}
            throw;
        }
        m_provider.LimparCache();

        Linha* atual = linhaAtual();
        const int cursor = m_cursor;
        if (!desfeito) {
            for (Feito& f : feitos) {
                Linha* l = f.linha;
                if (l->status == TnUpdateStatus::Deleted) {
                    desmarcarAlterada(*l);
                    // The result is not kept, so the deleted row is destroyed here.
                    tirarLinha(m_excluidas, l);
                    continue;
                }
                // The values as written, including what the copy received on the way, become both
                // the current and the original ones.
                l->atual = std::move(f.valores);
                l->original = l->atual;
                l->status = TnUpdateStatus::Unmodified;
                desmarcarAlterada(*l);
            }
        }
        for (Linha* l : reverter) {
            // Reverting an inserted row destroys it, so the cursor falls back to its position.
            if (l == atual && l->status == TnUpdateStatus::Inserted) atual = nullptr;
            reverterLinha(l);
        }
        mudouLinhas();
        reconstruirVisao();
        reposicionar(atual, cursor);
        nNotificar(TnEventoDataSet::Dados);
        notificarDetalhes(false);
    }
    if (AfterApplyUpdates) AfterApplyUpdates(*this);
    // With a handler the failures were already told one by one and only the count is returned.
    // Without one, rows that went through when errors are tolerated are already committed when
    // this throws.
    if (erros > 0 && !OnReconcileError) {
        if (primeiroAlterado) throw EnRegistroAlterado(primeiroErro);
        throw EnException(primeiroErro);
    }
    return erros;
}

// ------------------------------------------------ orders, ranges, filters

void TnClientDataSet::resolverIndice()
{
    std::vector<CampoIndice> ind;
    // "DATA DESC; NOME" gives DATA downwards and then NOME upwards; the direction is cut off
    // before the field is looked up.
    for (QString nome : dividirNomes(m_indexFields)) {
        CampoIndice c;
        if (nome.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            c.desc = true;
            nome.chop(5);
        } else if (nome.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            nome.chop(4);
        }
        c.nome = nome.trimmed();
        c.campo = indiceCampo(c.nome);
        if (c.campo < 0)
            throw EnException(QStringLiteral("Campo '%1' da ordem não encontrado no dataset '%2'").arg(c.nome, Name));
        ind.push_back(c);
    }
    // Replaced only after the last name was found, so an unknown field leaves the former order in
    // place.
    m_indice = std::move(ind);
}

void TnClientDataSet::SetIndexFieldNames(const QString& campos)
{
    // On a closed dataset the names are only noted; they are checked when it opens.
    if (!Active()) {
        m_indexFields = campos;
        m_range = false;
        m_indice.clear();
        return;
    }
    CheckBrowseMode();
    const QString antes = m_indexFields;
    m_indexFields = campos;
    try {
        resolverIndice();
    } catch (...) {
        // The names go back to the former ones, to agree with the order still in use.
        m_indexFields = antes;
        throw;
    }
    // The bounds belong to the fields of the old order and mean nothing in the new one.
    m_range = false;
    m_rangeIni.clear();
    m_rangeFim.clear();
    const Linha* atual = linhaAtual();
    reconstruirVisao();
    // The cursor follows the row to its new place, or goes to the first row when there was none.
    reposicionar(atual, 0);
    nNotificar(TnEventoDataSet::Dados);
}

int TnClientDataSet::compararIndice(const Linha& a, const Linha& b) const
{
    for (const CampoIndice& c : m_indice) {
        int r = compararValores(m_fields[size_t(c.campo)]->DataType(), valorEm(a.atual, c.campo), valorEm(b.atual, c.campo));
        // A downward field turns the sign around, so the sort and the searches need no knowledge
        // of the direction.
        if (c.desc) r = -r;
        if (r != 0) return r;
    }
    return 0;
}

int TnClientDataSet::posicaoOrdenada(const Linha& l) const
{
    // The first row greater than this one, so the place is after those of equal key. The view must
    // already be in order.
    auto it = std::upper_bound(m_visao.begin(), m_visao.end(), &l,
                               [this](const Linha* a, const Linha* b) { return compararIndice(*a, *b) < 0; });
    return int(it - m_visao.begin());
}

bool TnClientDataSet::emOrdemNaVisao(int pos) const
{
    // Where the row would go back (after the rows of the same key): its
    // place when the row before is not greater and the row after is greater.
    if (m_indice.empty()) return true;
    const Linha& l = *m_visao[size_t(pos)];
    if (pos > 0 && compararIndice(*m_visao[size_t(pos) - 1], l) > 0) return false;
    if (size_t(pos) + 1 < m_visao.size() && compararIndice(l, *m_visao[size_t(pos) + 1]) >= 0) return false;
    return true;
}

// Makes the view again from m_linhas and leaves the cursor as it was, so the caller has to place
// it afterwards.
void TnClientDataSet::reconstruirVisao()
{
    m_visao.clear();
    if (m_master) {
        resolverMaster();
        // Read once for the whole pass; passaMaster compares the rows with this copy, and
        // masterMudou uses it later to tell whether the link has changed.
        m_valoresMaster = valoresMaster();
    }
    m_visao.reserve(m_linhas.size());
    for (auto& l : m_linhas)
        if (passaFiltros(*l)) m_visao.push_back(l.get());
    // A stable sort keeps rows of equal key in their natural order.
    if (!m_indice.empty())
        std::stable_sort(m_visao.begin(), m_visao.end(),
                         [this](const Linha* a, const Linha* b) { return compararIndice(*a, *b) < 0; });
}

bool TnClientDataSet::passaRange(const Linha& l) const
{
    if (!m_range) return true;
    auto comparar = [&](const QVariantList& valores) {
        // Only the values given are compared, so a bound may cover the first fields alone: with
        // the order ANO;MES, the bounds 2023 and 2023 let every month of that year through. An
        // empty bound compares as equal and leaves its side open.
        const size_t n = std::min(size_t(valores.size()), m_indice.size());
        for (size_t k = 0; k < n; ++k) {
            const CampoIndice& c = m_indice[k];
            int r = compararValores(m_fields[size_t(c.campo)]->DataType(), valorEm(l.atual, c.campo), valores[qsizetype(k)]);
            // Start and end follow the order of the rows: with a downward field the start is the
            // greater value.
            if (c.desc) r = -r;
            if (r != 0) return r;
        }
        return 0;
    };
    return comparar(m_rangeIni) >= 0 && comparar(m_rangeFim) <= 0;
}

bool TnClientDataSet::passaMaster(const Linha& l) const
{
    if (!m_master) return true;
    // No link values, as with a closed master, means no detail rows rather than all of them.
    if (m_valoresMaster.size() != qsizetype(m_camposDetalhe.size()) || m_camposDetalhe.empty()) return false;
    for (size_t k = 0; k < m_camposDetalhe.size(); ++k) {
        const QVariant& m = m_valoresMaster[qsizetype(k)];
        // A master row with a null link value has no details, not even rows whose own link is
        // null.
        if (ehNulo(m)) return false;
        const int i = m_camposDetalhe[k];
        if (!iguais(m_fields[size_t(i)]->DataType(), valorEm(l.atual, i), m)) return false;
    }
    return true;
}

bool TnClientDataSet::passaFiltros(const Linha& l) const
{
    // Link and range are tested first, so the handler runs just for rows that pass both.
    if (!passaMaster(l) || !passaRange(l)) return false;
    if (!m_filtered || !Filter) return true;
    // The test does not change the dataset for its callers: only the evaluated row is set, for
    // Filter to read its fields, and it is put back also when the handler throws.
    auto* self = const_cast<TnClientDataSet*>(this);
    const Linha* antes = self->m_linhaAvaliada;
    self->m_linhaAvaliada = &l;
    bool r = false;
    try {
        r = Filter(*this);
    } catch (...) {
        self->m_linhaAvaliada = antes;
        throw;
    }
    self->m_linhaAvaliada = antes;
    return r;
}

void TnClientDataSet::SetRange(const QVariantList& inicio, const QVariantList& fim)
{
    verificarAtivo();
    CheckBrowseMode();
    // The values are paired with the fields of the order, so without one they have nothing to
    // refer to.
    if (m_indice.empty())
        throw EnException(QStringLiteral("O dataset '%1' precisa de uma ordem (IndexFieldNames) para o intervalo").arg(Name));
    auto converter = [&](const QVariantList& vs) {
        QVariantList r;
        // Values beyond the number of ordered fields are ignored.
        for (qsizetype k = 0; k < vs.size() && size_t(k) < m_indice.size(); ++k)
            r << m_fields[size_t(m_indice[size_t(k)].campo)]->Converter(vs[k]);
        return r;
    };
    m_rangeIni = converter(inicio);
    m_rangeFim = converter(fim);
    m_range = true;
    reconstruirVisao();
    nNotificar(TnEventoDataSet::Dados);
    First();
}

void TnClientDataSet::CancelRange()
{
    if (!m_range) return;
    m_range = false;
    m_rangeIni.clear();
    m_rangeFim.clear();
    // On a closed dataset clearing the bounds is enough, as there is no view to rebuild.
    if (!Active()) return;
    CheckBrowseMode();
    reconstruirVisao();
    nNotificar(TnEventoDataSet::Dados);
    First();
}

void TnClientDataSet::SetFiltered(bool f)
{
    if (f == m_filtered) return;
    // Posted while the former setting still holds, so that a failed Post leaves the filter as it
    // was.
    if (Active()) CheckBrowseMode();
    m_filtered = f;
    if (!Active()) return;
    reconstruirVisao();
    nNotificar(TnEventoDataSet::Dados);
    First();
}

int TnClientDataSet::procurar(const QString& campos, const QVariantList& valores, bool caseInsensitive) const
{
    const QStringList nomes = dividirNomes(campos);
    if (nomes.isEmpty() || nomes.size() != valores.size())
        throw EnException(QStringLiteral("Busca em '%1' com %2 valor(es) para %3 campo(s)")
                              .arg(campos)
                              .arg(valores.size())
                              .arg(nomes.size()));
    std::vector<const TnField*> fs;
    QVariantList alvo;
    bool impossivel = false;
    for (qsizetype k = 0; k < nomes.size(); ++k) {
        const TnField* f = FieldByName(nomes[k]);
        fs.push_back(f);
        // The value is brought to the field's type once, before the search, and not for each row.
        try {
            alvo << f->Converter(valores[k]);
        } catch (const EnException&) {
            impossivel = true; // a value no row of this type can hold
        }
    }
    if (impossivel) return -1;
    // Goes through the view from its start and returns a position in it: rows hidden by link,
    // range or filter are not found, and of several matches the first wins.
    for (size_t r = 0; r < m_visao.size(); ++r) {
        const Linha* l = m_visao[r];
        bool ok = true;
        for (size_t k = 0; k < fs.size() && ok; ++k)
            ok = compararValores(fs[k]->DataType(), valorEm(l->atual, fs[k]->Index()), alvo[qsizetype(k)],
                                 caseInsensitive) == 0;
        if (ok) return int(r);
    }
    return -1;
}

bool TnClientDataSet::Locate(const QString& campos, const QVariantList& valores, bool caseInsensitive)
{
    verificarAtivo();
    CheckBrowseMode();
    const int r = procurar(campos, valores, caseInsensitive);
    // A search without result leaves the cursor where it was.
    if (r < 0) return false;
    m_cursor = r;
    m_bof = m_eof = false;
    depoisRolar();
    return true;
}

QVariant TnClientDataSet::Lookup(const QString& campos, const QVariantList& valores, const QString& resultado)
{
    verificarAtivo();
    // Neither posts an open edit nor moves the cursor, so it can be used in the middle of an edit;
    // a row still being inserted is not in the view and is not found.
    const int r = procurar(campos, valores, false);
    if (r < 0) return QVariant();
    const Linha* l = m_visao[size_t(r)];
    const QStringList nomes = dividirNomes(resultado);
    // One result field gives its value; more than one gives a list in the order they were named.
    if (nomes.size() == 1) return valorEm(l->atual, FieldByName(nomes[0])->Index());
    QVariantList lista;
    for (const QString& n : nomes) lista << valorEm(l->atual, FieldByName(n)->Index());
    return lista;
}

// ------------------------------------------------------------ master-detail

void TnClientDataSet::SetMasterSource(TnClientDataSet* master, const QString& masterFields, const QString& detailFields)
{
    if (master == this) throw EnException(QStringLiteral("Um dataset não pode ser mestre de si mesmo"));
    // Leaves the former master's list before joining the new one, also when both are the same, so
    // the dataset is listed once.
    if (m_master) {
        auto& d = m_master->m_detalhes;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    // Emptied here and resolved again by name when the view is rebuilt; the fields need not exist
    // at the time of linking.
    m_camposMaster.clear();
    m_camposDetalhe.clear();
    m_valoresMaster.clear();
    if (m_master) m_master->m_detalhes.push_back(this);
    if (Active()) {
        CheckBrowseMode();
        reconstruirVisao();
        m_cursor = m_visao.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visao.empty();
        nNotificar(TnEventoDataSet::Dados);
        depoisRolar();
    }
}

void TnClientDataSet::resolverMaster()
{
    if (!m_master) return;
    const QStringList mf = dividirNomes(m_masterFields);
    const QStringList df = dividirNomes(m_detailFields);
    // Names are paired by position, so both lists need the same number, at least one.
    if (mf.size() != df.size() || mf.isEmpty())
        throw EnException(QStringLiteral("Ligação mestre-detalhe do dataset '%1' com campos incompatíveis ('%2' / '%3')")
                              .arg(Name, m_masterFields, m_detailFields));
    m_camposMaster.clear();
    m_camposDetalhe.clear();
    for (qsizetype k = 0; k < mf.size(); ++k) {
        m_camposMaster.push_back(m_master->FieldByName(mf[k])->Index());
        m_camposDetalhe.push_back(FieldByName(df[k])->Index());
    }
}

QVector<QVariant> TnClientDataSet::valoresMaster() const
{
    QVector<QVariant> v;
    if (!m_master || !m_master->Active() || m_camposMaster.size() != m_camposDetalhe.size()) return v;
    for (size_t k = 0; k < m_camposMaster.size(); ++k) {
        const TnField* f = m_fields[size_t(m_camposDetalhe[k])].get();
        try {
            v << f->Converter(m_master->nValor(m_camposMaster[k]));
        } catch (const EnException&) {
            // A master value the detail's field cannot hold can match no row; as null it makes
            // passaMaster show none.
            v << QVariant();
        }
    }
    return v;
}

void TnClientDataSet::masterMudou(bool forcar)
{
    if (!Active()) return;
    // Moving the master or editing a field outside the link gives the same values, and then the
    // view and the cursor of the detail are left alone.
    if (!forcar) {
        resolverMaster();
        const QVector<QVariant> v = valoresMaster();
        bool igual = v.size() == m_valoresMaster.size();
        for (qsizetype k = 0; igual && k < v.size(); ++k)
            igual = iguais(m_fields[size_t(m_camposDetalhe[size_t(k)])]->DataType(), v[k], m_valoresMaster[k]);
        if (igual) return;
    }
    // An open edit in the detail is posted before the view is rebuilt for another master row.
    CheckBrowseMode();
    reconstruirVisao();
    m_cursor = m_visao.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visao.empty();
    nNotificar(TnEventoDataSet::Dados);
    depoisRolar();
}

void TnClientDataSet::notificarDetalhes(bool forcar)
{
    if (m_detalhes.empty()) return;
    // Goes over a copy, because a handler called on the way may link or unlink datasets and change
    // the list.
    const std::vector<TnClientDataSet*> copia = m_detalhes;
    for (TnClientDataSet* d : copia) d->masterMudou(forcar);
}

// --------------------------------------------------------------- observers

int TnClientDataSet::AddObserver(std::function<void(TnEventoDataSet, TnField*)> obs)
{
    // Numbers are not reused, so an old one cannot remove a later observer.
    const int id = m_nextObs++;
    m_obs.append({id, std::move(obs)});
    return id;
}

void TnClientDataSet::RemoveObserver(int id)
{
    for (qsizetype i = 0; i < m_obs.size(); ++i)
        if (m_obs[i].first == id) {
            m_obs.removeAt(i);
            return;
        }
}

void TnClientDataSet::EnableControls()
{
    // Calls pair with those that disable; one too many does not go below zero. When the last pair
    // closes, what was held back is told as a single Dados notice.
    if (m_disabled > 0) --m_disabled;
    if (m_disabled == 0 && m_notificacaoPendente) {
        m_notificacaoPendente = false;
        nNotificar(TnEventoDataSet::Dados);
    }
}

void TnClientDataSet::nNotificar(TnEventoDataSet e, TnField* f)
{
    if (m_obs.isEmpty()) return;
    if (m_disabled > 0) {
        // Only the fact is noted, not the event: its kind, field and row are lost, so observers
        // have to read everything again on the later notice.
        m_notificacaoPendente = true;
        return;
    }
    // A copy, so that an observer may add or remove observers while being called. One removed
    // during the round is still called in it.
    const auto copia = m_obs;
    for (const auto& o : copia)
        if (o.second) o.second(e, f);
}

void TnClientDataSet::nNotificarLinha(TnEventoDataSet e, int linha)
{
    // Puts the former row number back at the end, also when an observer throws or a notice is sent
    // within another.
    struct Guarda {
        int& ref;
        int antes;
        ~Guarda() { ref = antes; }
    } guarda{m_linhaNotificada, m_linhaNotificada};
    m_linhaNotificada = linha;
    nNotificar(e);
}
